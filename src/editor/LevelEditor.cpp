/*
 * Runs the level editor on top of the game's own scene: a list of stored levels, a view of tool
 * buttons and palette, and inert copies of the pieces in the world. Edit opens a level, Tick then
 * drives it frame by frame, and Close hands the screen back to the start view. Pointer input
 * changes _level and its copy directly, and Commit records the result as one undo step when the
 * gesture ends. _copies runs parallel to _level.pieces, so an index such as _selected serves both.
 * Check runs the game as a child process, which PollCheck collects later without blocking.
 */
#include "editor/LevelEditor.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "editor/LevelFile.h"
#include "editor/PlayerLevels.h"
#include "editor/SharedLevel.h"
#include "flow/BackgroundController.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "gameplay/BirdKind.h"
#include "gameplay/GameManager.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Os.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace krovnik {

using namespace platform;
using platform::ui_build::AddText;
using platform::ui_build::Place;
using platform::ui_build::TrySprite;

namespace {

// With 28 palette entries this makes three pages, the last with four slots filled.
constexpr int kSlots = 12;  // palette slots on one page
// Canvas units (1080 high): 124 is 44 pixels on a phone 390 pixels high, the least a finger hits surely.
constexpr float kTap = 124.0f;
constexpr float kSlotSize = 124.0f;
// The strip is 144 high, so it spans -538 to -394 and ends just above the canvas edge at -540.
constexpr float kPaletteY = -466.0f;
// AddBird counts up to this and then returns to 0. A file may hold more, up to Level::MaxCount.
constexpr int kMaxBirdsOfKind = 5;

// A bird button's label: its kind's pool name, upper-cased ("BOYAR").
std::string BirdButtonName(int kind) {
    std::string name(EditedLevel::GivenKinds()[static_cast<std::size_t>(kind)]->pool);
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char can hold.
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}
// Looks are numbered from 1 to this.
constexpr int kEpisodes = 3;

// Returns the label, not the button, so that the caller can change the text later. The label is
// inset by 16 by 8 units, and its font is 30 on buttons taller than 90 and 26 on lower ones.
Text* AddButton(GameObject& parent, const std::string& name, const std::string& label, Vector2 size, Vector2 at,
                const char* sprite, std::function<void()> onClick) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>()->Sprite = TrySprite(sprite);
    Place(*go, size, at);
    go->AddComponent<Button>()->OnClick.AddListener(std::move(onClick));
    return AddText(*go, "Label", label, size.y > 90 ? 30 : 26, Color::white(), {size.x - 16, size.y - 8}, {0, 3});
}

// The sprite a piece shows and its size in world units, read once from a copy built aside.
struct PieceLook {
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
};

// The first sprite renderer found, inactive ones included, stands for the whole piece. The look is
// cached by prefab name, since Select asks for it again for each renderer it tints.
PieceLook LookOf(const std::string& prefab) {
    static std::map<std::string, PieceLook> looks;
    if (auto it = looks.find(prefab); it != looks.end()) {
        return it->second;
    }
    PieceLook look;
    try {
        if (auto p = Assets::Load<Prefab>(prefab)) {
            GameObject* copy = p->Build(SceneManager::GetActiveScene());
            std::vector<SpriteRenderer*> renderers;
            copy->GetComponentsInChildren<SpriteRenderer>(renderers, true);
            if (!renderers.empty()) {
                look = {renderers.front()->Sprite, renderers.front()->Color};
            }
            // Destroyed at once, so that the copy built only for its look does not remain in the
            // active scene.
            Object::DestroyImmediate(copy);
        }
    } catch (const std::exception& e) {
        Log::Error("Editor: the piece " + prefab + " cannot be shown: " + e.what());
    }
    // A failed load is stored too, as an empty look, so a broken piece is logged once and not at
    // each request.
    looks[prefab] = look;
    return look;
}

// Whether the world point lies on the body (its circles, boxes and the boxes around its polygons).
bool OnBody(Vector2 p, const GameObject& body) {
    // In the body's own space its position, rotation and scale are undone, so the point can be
    // compared with the colliders' unscaled sizes.
    Vector3 local = body.transform().InverseTransformPoint({p.x, p.y, 0});
    std::vector<Collider2D*> colliders;
    body.GetComponentsInChildren<Collider2D>(colliders, true);
    for (const Collider2D* c : colliders) {
        Vector2 d{local.x - c->Offset.x, local.y - c->Offset.y};
        if (const auto* circle = dynamic_cast<const CircleCollider2D*>(c)) {
            if (d.x * d.x + d.y * d.y < circle->Radius * circle->Radius) {
                return true;
            }
        } else if (const auto* box = dynamic_cast<const BoxCollider2D*>(c)) {
            if (std::fabs(d.x) < box->Size.x * 0.5f && std::fabs(d.y) < box->Size.y * 0.5f) {
                return true;
            }
        } else if (const auto* poly = dynamic_cast<const PolygonCollider2D*>(c)) {
            // The box starts inside out, so the first point sets all four sides. A polygon without
            // points keeps it that way and is never hit.
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (Vector2 q : poly->points()) {
                minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
                minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
            }
            if (d.x > minX && d.x < maxX && d.y > minY && d.y < maxY) {
                return true;
            }
        }
    }
    return false;
}

// Counterclockwise for positive degrees: {0, 1.2} turned by 90 becomes {-1.2, 0}.
Vector2 Rotate(Vector2 v, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

Vector2 PointerPosition() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

// Parses the check's first line: "level 0: Won birds=2/4 ...".
[[maybe_unused]] std::optional<LevelCheckMark> ReadCheckLine(const std::string& out) {
    int used = 0;
    int given = 0;
    // Seven characters and the terminator, which is why the format below reads %7s.
    char result[8] = {};
    const auto at = out.find("level 0: ");
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at, "level 0: %7s birds=%d/%d", result, &used, &given) != 3) {
        return std::nullopt;
    }
    const bool won = std::string(result) == "Won";
    // "Won birds=2/4" gives 2 used of 4 given, while a lost level records 0 used, whatever the
    // line says.
    return LevelCheckMark{true, won, won ? used : 0, given};
}

}  // namespace

namespace {
// An empty path means that Check starts the running executable itself. The static sits inside a
// function, so it exists whenever the first caller comes.
std::string& CheckProgram() {
    static std::string program;
    return program;
}
}  // namespace

void LevelEditor::SetCheckProgram(std::string path) {
    CheckProgram() = std::move(path);
}

LevelEditor::LevelEditor() {
    Bind("OpenList", &LevelEditor::OpenList);
}

// The child is stopped before its folder is removed, so that it no longer writes there. The
// removal uses the error_code overload, as an exception must not leave a destructor.
LevelEditor::~LevelEditor() {
#ifndef __EMSCRIPTEN__
    // The test for a positive pid is essential: kill with -1 would signal all processes this user
    // may signal, and 0 its own process group.
    if (_checkPid > 0) {
        kill(_checkPid, SIGTERM);
        // Waits for the child to end, which also keeps it from staying behind as a zombie.
        waitpid(_checkPid, nullptr, 0);
    }
#endif
    if (!_checkDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_checkDir, ec);
    }
}

void LevelEditor::Describe(Fields<LevelEditor>& /*f*/) {}

namespace {

// The editor's frames: its own object sits on the start view, which is hidden while the editor is up.
class EditorFrame final : public Behaviour {
public:
    explicit EditorFrame(LevelEditor& editor) : _editor(&editor) {}

protected:
    void Update() override {
        // The frame object can outlive the editor, so the reference is checked each frame.
        if (LevelEditor* e = _editor.get()) {
            e->Tick();
        }
    }

private:
    Ref<LevelEditor> _editor;
};

}  // namespace

void LevelEditor::Awake() {
    Instance = this;
    GameObject::Create("[EditorFrame]")->AddComponent<EditorFrame>(*this);
}

const std::string& LevelEditor::status() const {
    return _status;
}

// The text is kept apart from the label, so that BuildView can give a newly made label the current
// status.
void LevelEditor::SetStatus(std::string text) {
    _status = std::move(text);
    if (_statusText != nullptr) {
        _statusText->Value = _status;
    }
}

// Builds the list afresh at each opening, so it shows what is stored at that moment. Its sorting
// order of 600 puts it above the editor's view at 500.
void LevelEditor::OpenList() {
    if (_list.get() != nullptr) {
        Object::Destroy(_list.get());
    }
    GameObject* root = GameObject::Create("[MyLevels]");
    root->AddComponent<Canvas>()->SortingOrder = 600;
    GameObject* shade = GameObject::Create("Shade", &root->transform());
    shade->AddComponent<RectTransform>();
    shade->AddComponent<Image>()->Color = Color{0, 0, 0, 0.55f};
    auto& srt = Place(*shade, {0, 0}, {0, 0});
    // Anchors at opposite corners with a size of zero stretch the shade over the whole canvas,
    // whatever its shape.
    srt.AnchorMin = {0, 0};
    srt.AnchorMax = {1, 1};
    srt.SetAnchoredPosition({0, 0});
    GameObject* panel = GameObject::Create("Panel", &root->transform());
    panel->AddComponent<RectTransform>();
    panel->AddComponent<Image>()->Sprite = TrySprite("sprites/ui/panel_confirm");
    Place(*panel, {1100, 900}, {0, 0});
    AddText(*panel, "Title", "MY LEVELS", 60, Color::white(), {900, 100}, {0, 370});
    AddButton(*panel, "New", "NEW LEVEL", {420, 110}, {-230, 230}, "sprites/ui/button_wide_green", [this] { Edit(0); });
    AddButton(*panel, "Back", "BACK", {420, 110}, {230, 230}, "sprites/ui/button_wide_grey", [this] {
        if (_list.get() != nullptr) {
            Object::Destroy(_list.get());
        }
        _list = nullptr;
    });
    Text* message = AddText(*panel, "Message", "", 32, Color{0.55f, 0.1f, 0.05f, 1}, {1000, 60}, {0, -380});
    AddButton(*panel, "Paste", "PASTE A CODE", {420, 110}, {0, -290}, "sprites/ui/button_wide_grey", [this, message] {
        std::string why;
        // On success Edit has already closed the list, and `message` with it, so the text is
        // touched on failure alone.
        if (!PasteCode(why)) {
            message->Value = why;
        }
    });
    std::vector<PlayerLevels::Stored> stored = PlayerLevels::List();
    // Rows stand at 100, -15 and -130. A fourth at -245 would overlap the paste button, whose top
    // is at -235.
    for (std::size_t i = 0; i < stored.size() && i < 3; ++i) {
        const PlayerLevels::Stored& s = stored[i];
        // Copied for the callback, which outlives the local vector that `s` points into.
        const std::int64_t id = s.id;
        AddButton(*panel, "Level" + std::to_string(i), s.title + "  (" + s.check.Text() + ")", {960, 110},
                  {0, 100 - static_cast<float>(i) * 115}, "sprites/ui/button_wide_orange", [this, id] { Edit(id); });
    }
    if (stored.empty()) {
        AddText(*panel, "None", "No level of yours yet.", 40, Color{0.25f, 0.15f, 0.05f, 1}, {900, 80}, {0, 60});
    }
    _list = root;
}

// Opens a stored level, or a new one for id 0. All state is reset first, so a level that cannot be
// loaded or read leaves an empty new level with _id 0, and a later Save does not carry the id of
// the unreadable one.
void LevelEditor::Edit(std::int64_t id) {
    if (_list.get() != nullptr) {
        Object::Destroy(_list.get());
        _list = nullptr;
    }
    _level = EditedLevel{};
    _id = 0;
    _episode = 1;
    _check.reset();
    _markFor.reset();
    const std::vector<PlayerLevels::Stored> all = PlayerLevels::List();
    // With two levels stored the proposed name is "MY LEVEL 3".
    _title = "MY LEVEL " + std::to_string(all.size() + 1);
    if (id != 0) {
        if (std::optional<PlayerLevels::Stored> stored = PlayerLevels::Load(id)) {
            std::string why;
            if (std::optional<EditedLevel> read = EditedLevel::FromFile(stored->file, why)) {
                _level = *read;
                _id = id;
                _title = stored->title;
                _episode = std::clamp(stored->episode, 1, kEpisodes);
                if (stored->check.checked) {
                    _check = stored->check;
                    // The mark holds for exactly this level; Save and Share compare against
                    // _markFor before they pass it on.
                    _markFor = _level;
                }
            } else {
                Log::Error("Editor: the stored level " + stored->title + " cannot be read: " + why);
            }
        }
    }
    // The history starts with the opened level itself, so it is never empty and Undo cannot go
    // back past the opening.
    _history = {_level};
    _at = 0;
    _selected = -1;
    // Taken only while no editor view stands. Otherwise opening another level from within the
    // editor would remember the editor's own pan and zoom as the place to return to.
    if (Camera* cam = Camera::main(); cam != nullptr && _view.get() == nullptr) {
        _cameraAtOpen = cam->transform().position();
        _zoomAtOpen = cam->OrthographicSize;
    }
    if (GameController::Instance) {
        // Out of the start view onto the bare world of the episode's look.
        GameController::Instance->SetCurrentEpisode(_episode);
        if (GameController::Instance->StartView != nullptr) {
            GameController::Instance->StartView->SetActive(false);
        }
    }
    if (BackgroundController::Instance) {
        BackgroundController::Instance->OpenLevel(SharedLevel::Number);
    }
    // BuildView comes first, because Refresh writes through the label pointers that it sets.
    BuildView();
    RebuildPieces();
    Refresh();
    SetStatus(_id != 0 ? "drag a piece to move it, its handle to turn it"
                       : "a new level: drag pieces from the palette onto it");
}

// Reads a share code from the clipboard and opens its level. Failures from decoding and placing
// arrive as exceptions and become `why`, so the caller has one way to show them.
bool LevelEditor::PasteCode(std::string& why) {
    const std::string code = Os::ClipboardText();
    if (code.empty()) {
        why = "Copy a level code first (in the browser: open the page with ?edit=CODE).";
        return false;
    }
    try {
        ShareCode::Decoded decoded = ShareCode::Decode(code);
        // Read as any level from outside before the editor takes it.
        std::string text = decoded.file;
        // Placed before EditFile, so that a level which is refused here leaves the editor's state
        // untouched.
        LevelFile::Place(text, "the pasted level", SceneManager::GetActiveScene(), true);
        if (!EditFile(decoded.file, decoded.check, why)) {
            return false;
        }
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

// The text is read before Edit(0) resets anything, so a failure changes nothing. Edit(0) also
// leaves _id at 0, which means that a shared level is not saved under the id of the level edited
// before it.
bool LevelEditor::EditFile(const std::string& file, const LevelCheckMark& mark, std::string& why) {
    std::optional<EditedLevel> read = EditedLevel::FromFile(file, why);
    if (!read) {
        return false;
    }
    Edit(0);
    _level = *read;
    // Replaces the history that Edit started with an empty level; otherwise the first Undo would
    // wipe the shared one.
    _history = {_level};
    _at = 0;
    if (mark.checked) {
        _check = mark;
        _markFor = _level;
    }
    RebuildPieces();
    Refresh();
    SetStatus("a shared level (" + mark.Text() + ")");
    return true;
}

// Does not save: changes since the last Save are gone once Edit opens the next level. The camera
// is restored before ReturnHome shows the start view again.
void LevelEditor::Close() {
    for (Ref<GameObject>* r : {&_view, &_pieces}) {
        if (GameObject* o = r->get()) {
            Object::Destroy(o);
        }
        *r = nullptr;
    }
    _copies.clear();
    _selected = -1;
    // The start view stands over the world as the editor found it.
    if (Camera* cam = Camera::main()) {
        cam->transform().SetPosition(_cameraAtOpen);
        cam->OrthographicSize = _zoomAtOpen;
    }
    if (GameController::Instance) {
        GameController::Instance->ReturnHome();
    }
}

// Makes the whole interface anew and sets the label pointers that Refresh and SetStatus write to.
// The bird buttons start without text, so a Refresh has to follow.
void LevelEditor::BuildView() {
    if (_view.get() != nullptr) {
        Object::Destroy(_view.get());
    }
    GameObject* root = GameObject::Create("[Editor]");
    root->AddComponent<Canvas>()->SortingOrder = 500;
    _view = root;
    struct Tool {
        const char* name;
        const char* label;
        std::function<void()> run;
    };
    const bool browser =
#ifdef __EMSCRIPTEN__
        true;
#else
        false;
#endif
    // The names are more than labels for the objects: the loop below finds the Grid, Look and
    // Check labels by them.
    const std::vector<Tool> tools = {
        {"Back", "BACK", [this] { Close(); }},
        {"Undo", "UNDO", [this] { Undo(); }},
        {"Redo", "REDO", [this] { Redo(); }},
        {"Grid", "GRID", [this] { ToggleGrid(); }},
        {"Turn", "TURN", [this] { TurnSelected(kTurnStep); }},
        {"Delete", "DELETE", [this] { DeleteSelected(); }},
        {"Look", "LOOK", [this] { NextLook(); }},
        {"Save", "SAVE", [this] { Save(); }},
        {"Check", browser ? "NO CHECK HERE" : "CHECK", [this] { Check(); }},
        {"Share", "SHARE", [this] { Share(); }},
        {"Play", "PLAY", [this] { Play(); }},
    };
    const float width = 166.0f;
    for (std::size_t i = 0; i < tools.size(); ++i) {
        // Centres the row: eleven tools at a pitch of 172 run from -860 to 860, with Back at the
        // left and Play at the right.
        const float x = (static_cast<float>(i) - (static_cast<float>(tools.size()) - 1) * 0.5f) * (width + 6);
        const char* sprite =
            std::string(tools[i].name) == "Play" ? "sprites/ui/button_wide_green" : "sprites/ui/button_wide_grey";
        Text* label = AddButton(*root, tools[i].name, tools[i].label, {width, kTap}, {x, 470}, sprite, tools[i].run);
        if (std::string(tools[i].name) == "Grid") {
            _gridText = label;
        } else if (std::string(tools[i].name) == "Look") {
            _lookText = label;
        } else if (std::string(tools[i].name) == "Check") {
            _checkText = label;
        }
    }
    // The old pointers belong to the view that was just destroyed.
    _birdTexts.clear();
    for (int k = 0; k < static_cast<int>(EditedLevel::GivenKinds().size()); ++k) {
        _birdTexts.push_back(AddButton(*root, "Bird" + BirdButtonName(k), "", {230, kTap},
                                       {-820 + static_cast<float>(k) * 240, 336}, "sprites/ui/button_wide_orange",
                                       [this, k] { AddBird(k); }));
    }
    _titleText = AddButton(*root, "Name", _title, {600, kTap}, {610, 336}, "sprites/ui/button_wide_grey",
                           [this] { OpenKeyboard(); });
    _statusText = AddText(*root, "Status", _status, 30, Color::white(), {1840, 60}, {0, 240});
    // The handle that turns the selected piece.
    GameObject* handle = GameObject::Create("TurnHandle", &root->transform());
    handle->AddComponent<RectTransform>();
    auto* knob = handle->AddComponent<Image>();
    knob->Sprite = TrySprite("sprites/ui/slider_knob");
    knob->Color = Color{1, 0.85f, 0.3f, 1};
    Place(*handle, {kTap, kTap}, {0, 0});
    // Hidden until Tick finds a selected piece and moves the handle to it.
    handle->SetActive(false);
    _handle = handle;
    BuildPalette();
}

// Builds the strip for the current page. The page buttons are children of the strip, so turning a
// page replaces them along with the slots.
void LevelEditor::BuildPalette() {
    if (_palette.get() != nullptr) {
        Object::Destroy(_palette.get());
    }
    GameObject* strip = GameObject::Create("Palette", &_view->transform());
    strip->AddComponent<RectTransform>();
    strip->AddComponent<Image>()->Color = Color{0.1f, 0.08f, 0.05f, 0.55f};
    Place(*strip, {1900, 144}, {0, kPaletteY});
    _palette = strip;
    const auto& palette = EditedLevel::Palette();
    // Rounds up: (28 + 11) / 12 gives 3 pages.
    const int pages = (static_cast<int>(palette.size()) + kSlots - 1) / kSlots;
    for (int s = 0; s < kSlots; ++s) {
        // On the third page the slots start at 24, and the loop stops after 27, the last entry.
        const std::size_t index = static_cast<std::size_t>(_palettePage * kSlots + s);
        if (index >= palette.size()) {
            break;
        }
        // HandlePointer reads the number after "Slot" to learn which piece is being dragged, so
        // the name and that parsing must change together.
        GameObject* slot = GameObject::Create("Slot" + std::to_string(index), &strip->transform());
        slot->AddComponent<RectTransform>();
        auto* back = slot->AddComponent<Image>();
        back->Color = Color{1, 1, 1, 0.25f};
        Place(*slot, {kSlotSize, kSlotSize}, {-715 + static_cast<float>(s) * 130, 0});
        GameObject* icon = GameObject::Create("Icon", &slot->transform());
        icon->AddComponent<RectTransform>();
        auto* image = icon->AddComponent<Image>();
        PieceLook look = LookOf(palette[index].prefab);
        image->Sprite = look.sprite;
        image->Color = look.color;
        image->PreserveAspect = true;
        // The icon must not catch the pointer: the raycast has to return the slot, whose name
        // carries the index.
        image->RaycastTarget = false;
        Place(*icon, {kSlotSize - 20, kSlotSize - 20}, {0, 0});
    }
    AddButton(*strip, "PageLeft", "<", {kTap, kTap}, {-886, 0}, "sprites/ui/button_wide_grey", [this, pages] {
        // Adding pages - 1 steps back without a negative remainder: from page 0 of 3 it gives (0 +
        // 2) % 3 = 2.
        _palettePage = (_palettePage + pages - 1) % pages;
        BuildPalette();
    });
    AddButton(*strip, "PageRight", ">", {kTap, kTap}, {886, 0}, "sprites/ui/button_wide_grey", [this, pages] {
        _palettePage = (_palettePage + 1) % pages;
        BuildPalette();
    });
}

// Typing changes _typed alone, and the title is replaced only by OK. Does nothing while a keyboard
// is already up or when there is no view to carry it. Tick leaves the pointer alone meanwhile, so
// key presses do not move pieces.
void LevelEditor::OpenKeyboard() {
    if (_keyboard.get() != nullptr || _view.get() == nullptr) {
        return;
    }
    GameObject* panel = GameObject::Create("Keyboard", &_view->transform());
    panel->AddComponent<RectTransform>();
    panel->AddComponent<Image>()->Sprite = TrySprite("sprites/ui/panel_confirm");
    Place(*panel, {1500, 760}, {0, -40});
    _keyboard = panel;
    _typed = _title;
    _typedText = AddText(*panel, "Typed", _typed + "_", 54, Color{0.25f, 0.15f, 0.05f, 1}, {1300, 100}, {0, 250});
    const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    // Ten keys to a row at a pitch of 130. The 37 keys fill three rows and seven places of the
    // fourth, where the space key comes last and DEL and OK follow it.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        const float x = -585 + static_cast<float>(i % 10) * 130;
        const float y = 110 - static_cast<float>(i / 10) * 130;
        AddButton(*panel, std::string("Key") + (c == ' ' ? std::string("Space") : std::string(1, c)),
                  c == ' ' ? "SPACE" : std::string(1, c), {kTap, kTap}, {x, y}, "sprites/ui/button_wide_orange",
                  [this, c] {
                      if (_typed.size() < kMaxTitle) {
                          _typed += c;
                          // The underscore marks the cursor on screen and is not part of the name.
                          _typedText->Value = _typed + "_";
                      }
                  });
    }
    AddButton(*panel, "KeyDelete", "DEL", {kTap, kTap}, {-585 + 7 * 130, 110 - 3 * 130}, "sprites/ui/button_wide_grey",
              [this] {
                  if (!_typed.empty()) {
                      _typed.pop_back();
                      _typedText->Value = _typed + "_";
                  }
              });
    // One pitch wider than a key and shifted by half a pitch, so it covers the last two columns of
    // the fourth row.
    AddButton(*panel, "KeyOk", "OK", {kTap + 130, kTap}, {-585 + 8 * 130 + 65, 110 - 3 * 130},
              "sprites/ui/button_wide_green", [this] {
                  // Spaces at its ends are no part of a name, and a name is never empty.
                  std::size_t a = _typed.find_first_not_of(' ');
                  // " A B " has its first letter at 1 and its last at 3, so three characters from
                  // 1 are kept: "A B". With nothing but spaces the old title stays.
                  std::size_t b = _typed.find_last_not_of(' ');
                  if (a != std::string::npos) {
                      _title = _typed.substr(a, b - a + 1);
                  }
                  Object::Destroy(_keyboard.get());
                  _keyboard = nullptr;
                  Refresh();
              });
}

// Brings the labels in line with the state. The pointers are null before the first view is built,
// hence the tests.
void LevelEditor::Refresh() {
    if (_titleText != nullptr) {
        _titleText->Value = _title;
    }
    for (std::size_t k = 0; k < _birdTexts.size(); ++k) {
        _birdTexts[k]->Value = BirdButtonName(static_cast<int>(k)) + " x" + std::to_string(_level.birds[k]);
    }
    if (_gridText != nullptr) {
        _gridText->Value = _grid ? "GRID ON" : "GRID OFF";
    }
    if (_lookText != nullptr) {
        _lookText->Value = "LOOK " + std::to_string(_episode);
    }
    // While a check runs its label keeps saying so; PollCheck clears the pid before it calls this.
    // In the browser the label stays as BuildView wrote it.
    if (_checkText != nullptr && _checkPid <= 0) {
#ifndef __EMSCRIPTEN__
        _checkText->Value = "CHECK";
#endif
    }
}

// Builds a piece for show under _pieces, which RebuildPieces must have created before. Returns
// null when the prefab does not load, and callers keep that null in _copies so that the indices
// still match the level's pieces.
GameObject* LevelEditor::MakePieceCopy(const PlacedPiece& piece) {
    auto prefab = Assets::Load<Prefab>(piece.prefab);
    if (!prefab) {
        return nullptr;
    }
    GameObject* copy = prefab->Build(SceneManager::GetActiveScene(), &_pieces->transform());
    copy->transform().SetLocalPosition({piece.position.x, piece.position.y, 0});
    copy->transform().SetLocalEulerAngles({0, 0, piece.rotation});
    copy->transform().SetLocalScale({piece.scale.x, piece.scale.y, 1});
    // A picture of the piece: nothing of it moves, breaks, scores or counts as a body of the game.
    std::vector<Transform*> all;
    copy->GetComponentsInChildren<Transform>(all, true);
    for (Transform* t : all) {
        GameObject& o = t->gameObject();
        o.SetTag("Untagged");
        std::vector<Behaviour*> behaviours;
        o.GetComponents(behaviours);
        for (Behaviour* b : behaviours) {
            // Renderers stay on because the copy has to be seen. Picking does not suffer from the
            // rest being off, as OnBody works from the collider shapes and asks no physics.
            if (dynamic_cast<Renderer*>(b) == nullptr) {
                b->SetEnabled(false);
            }
        }
        if (auto* body = o.GetComponent<Rigidbody2D>()) {
            body->BodyType = RigidbodyType2D::Kinematic;
        }
    }
    // Comes after the loop, so whatever switching the object on sets going finds the behaviours
    // already disabled.
    copy->SetActive(true);
    return copy;
}

// Throws all copies away and makes them again from _level, which restores the match between
// _copies and the pieces after a change of many at once.
void LevelEditor::RebuildPieces() {
    if (_pieces.get() == nullptr) {
        _pieces = GameObject::Create("[EditorPieces]");
    }
    for (Ref<GameObject>& c : _copies) {
        if (GameObject* o = c.get()) {
            // Hidden before Destroy, so that the old copy cannot show beside its replacement even
            // if it lives on for the rest of the frame.
            o->SetActive(false);
            Object::Destroy(o);
        }
    }
    _copies.clear();
    for (const PlacedPiece& p : _level.pieces) {
        _copies.emplace_back(MakePieceCopy(p));
    }
    // A selection past the end of the new list is dropped. Select also has to run because the
    // fresh copies carry no tint.
    Select(_selected < static_cast<int>(_level.pieces.size()) ? _selected : -1);
}

// Tints the copy at `index` and gives the others their plain colour back; -1 matches none and so
// clears the selection. Needs _copies and _level.pieces to be of equal length, as it looks up each
// copy's prefab by its index.
void LevelEditor::Select(int index) {
    for (std::size_t i = 0; i < _copies.size(); ++i) {
        if (GameObject* o = _copies[i].get()) {
            std::vector<SpriteRenderer*> renderers;
            o->GetComponentsInChildren<SpriteRenderer>(renderers, true);
            const bool on = static_cast<int>(i) == index;
            for (SpriteRenderer* r : renderers) {
                // Tinted while selected, as it was otherwise.
                Color base = LookOf(_level.pieces[i].prefab).color;
                // A white piece turns to 1, 0.85, 0.5, while its alpha is kept.
                r->Color = on ? Color{base.r * 1.0f, base.g * 0.85f, base.b * 0.5f, base.a} : base;
            }
        }
    }
    _selected = index;
}

// Records the current level as one undo step. Gestures call it once at their end, not while the
// pointer moves, so a whole drag is undone in one go.
void LevelEditor::Commit() {
    // The state is what its file keeps, to the digit: a level saved and read back is the same level.
    std::string why;
    // Without this, a coordinate such as 1.23456 would stay in memory while the file says 1.2346,
    // and a reloaded level would no longer equal the one its check mark belongs to.
    if (std::optional<EditedLevel> kept = EditedLevel::FromFile(_level.ToFile(), why)) {
        _level = *kept;
    }
    // Drops the steps that were undone: with four states and _at at 1, states 0 and 1 remain and
    // the new one becomes 2.
    _history.resize(_at + 1);
    // A gesture that ended where it began adds no step.
    if (_history.back() == _level) {
        return;
    }
    _history.push_back(_level);
    _at = _history.size() - 1;
}

// Puts a state from the history on screen. It does not call Commit, which would cut off the steps
// that Redo still needs. The selection is cleared because its index may mean another piece in the
// restored level.
void LevelEditor::Restore(const EditedLevel& level) {
    _level = level;
    _selected = -1;
    RebuildPieces();
    Refresh();
}

void LevelEditor::Undo() {
    if (_at == 0) {
        SetStatus("nothing to undo");
        return;
    }
    // The later states stay in the history for Redo until the next Commit.
    --_at;
    Restore(_history[_at]);
    SetStatus("undone");
}

void LevelEditor::Redo() {
    // Written as a sum, since subtracting from an unsigned size could wrap around.
    if (_at + 1 >= _history.size()) {
        SetStatus("nothing to redo");
        return;
    }
    ++_at;
    Restore(_history[_at]);
    SetStatus("redone");
}

// Affects later moves and turns; pieces already placed stay where they are.
void LevelEditor::ToggleGrid() {
    _grid = !_grid;
    Refresh();
}

void LevelEditor::TurnSelected(float degrees) {
    if (_selected < 0) {
        SetStatus("select a piece to turn it");
        return;
    }
    float& r = _level.pieces[static_cast<std::size_t>(_selected)].rotation;
    // The added 360 keeps the result from going negative for turns back of less than a full
    // circle: 10 - 20 + 360 gives 350, and 350 + 20 + 360 gives 10.
    r = std::fmod(r + degrees + 360.0f, 360.0f);
    if (GameObject* o = _copies[static_cast<std::size_t>(_selected)].get()) {
        o->transform().SetLocalEulerAngles({0, 0, r});
    }
    Commit();
}

void LevelEditor::DeleteSelected() {
    if (_selected < 0) {
        SetStatus("select a piece to delete it");
        return;
    }
    // The copies still include the erased piece at this point, so RebuildPieces must follow before
    // an index is used again.
    _level.pieces.erase(_level.pieces.begin() + _selected);
    _selected = -1;
    RebuildPieces();
    Commit();
}

// Each tap adds one bird, and after five comes zero: (5 + 1) % 6 = 0. A larger count from a file
// falls back into that range, so 9 becomes 10 % 6 = 4.
void LevelEditor::AddBird(int kind) {
    int& n = _level.birds[static_cast<std::size_t>(kind)];
    n = (n + 1) % (kMaxBirdsOfKind + 1);
    Refresh();
    Commit();
}

// Runs 1, 2, 3 and back to 1. The look is not part of EditedLevel, so Undo does not bring back an
// earlier one, and a check mark stays valid when it changes.
void LevelEditor::NextLook() {
    _episode = _episode % kEpisodes + 1;
    if (GameController::Instance) {
        GameController::Instance->SetCurrentEpisode(_episode);
    }
    if (BackgroundController::Instance) {
        BackgroundController::Instance->OpenLevel(SharedLevel::Number);
    }
    Refresh();
}

void LevelEditor::Save() {
    PlayerLevels::Stored stored{_id, _title, _episode, _level.ToFile(), {}};
    // The mark is stored only while the level equals the one that was checked. Undoing back to
    // that state makes it count again.
    if (_check && _markFor && *_markFor == _level) {
        stored.check = *_check;
    }
    if (std::int64_t id = PlayerLevels::Save(stored); id != 0) {
        // Kept, so that the next Save names the same stored level.
        _id = id;
        SetStatus(_title + " saved");
    } else {
        SetStatus("it could not be saved");
    }
}

// Hides the editor without destroying it, so that the history, selection and page are still there
// after a try.
void LevelEditor::ShowWorld(bool show) {
    if (GameObject* v = _view.get()) {
        v->SetActive(show);
    }
    if (GameObject* p = _pieces.get()) {
        p->SetActive(show);
    }
}

// Tries the level in the real game. Tick watches for the end of the try and calls EndPlay.
void LevelEditor::Play() {
    if (!GameController::Instance || !LevelManager::Instance) {
        return;
    }
    try {
        // Placed before anything is hidden: a level that is refused leaves the editor up, with the
        // problem in its status line.
        LevelFile::Place(_level.ToFile(), "your level", SceneManager::GetActiveScene(), true);
    } catch (const ContentError& e) {
        SetStatus(e.problem());
        return;
    }
    if (Camera* cam = Camera::main()) {
        // Kept apart from _cameraAtOpen, because a try returns to the editor's pan and zoom and
        // not to the start view's.
        _cameraBeforePlay = cam->transform().position();
        _zoomBeforePlay = cam->OrthographicSize;
    }
    ShowWorld(false);
    _playing = true;
    // Negative means that the result has not been seen yet; Tick puts the time here.
    _endedAt = -1.0;
    GameController::Instance->Play(_episode);
    LevelManager::Instance->SelectLevel(SharedLevel::Number, "0");
    LevelManager::Instance->PlayLevel();
}

// Undoes what Play set up, in whichever view the player stopped: result views off, the level left
// if it still runs, the start view hidden again, and the camera put back before the editor shows.
void LevelEditor::EndPlay() {
    _playing = false;
    GameController& game = *GameController::Instance;
    for (GameObject* v : {game.GameOverView, game.WinView, game.LoseView}) {
        if (v != nullptr) {
            v->SetActive(false);
        }
    }
    // After leaving through the game's own buttons the game view is already down, and LeaveLevel
    // is not called a second time.
    if (game.GameView != nullptr && game.GameView->activeSelf()) {
        game.LeaveLevel();
    }
    game.ActivateLevels(false);
    if (game.StartView != nullptr) {
        game.StartView->SetActive(false);
    }
    if (Camera* cam = Camera::main()) {
        cam->transform().SetPosition(_cameraBeforePlay);
        cam->OrthographicSize = _zoomBeforePlay;
    }
    ShowWorld(true);
    SetStatus("back from the try");
}

// Writes the level to a temporary folder and starts the automatic player on it as a child process.
// It returns at once, and one check runs at a time. The folder is made at the first check, reused
// by later ones and removed by the destructor.
void LevelEditor::Check() {
#ifdef __EMSCRIPTEN__
    SetStatus("the browser cannot run the check: check on the desktop");
#else
    if (_checkPid > 0) {
        SetStatus("the check is running");
        return;
    }
    if (_checkDir.empty()) {
        std::string dir = (std::filesystem::temp_directory_path() / "krovnik-editor-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it gets the string's own buffer and
        // `dir` holds the real name afterwards.
        if (mkdtemp(dir.data()) == nullptr) {
            SetStatus("no folder for the check");
            return;
        }
        _checkDir = dir;
    }
    const std::string file = _checkDir + "/level.json";
    const std::string out = _checkDir + "/out.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child starts.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << _level.ToFile();
    // The game itself, without a shell: nothing of the level reaches a command line.
    std::error_code ec;
    std::string self =
        CheckProgram().empty() ? std::filesystem::read_symlink("/proc/self/exe", ec).string() : CheckProgram();
    std::vector<std::string> args = {self, "--check-level", file, "--jobs", "2"};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn is
    // done. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and errors go to separate files, as PollCheck takes the result from one and the
    // reason for a failure from the other. O_TRUNC clears what an earlier check left.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    // Returns the error number itself, 0 for success, and not -1 with errno.
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetStatus("the check could not start");
        return;
    }
    _checkPid = pid;
    // A snapshot, because editing goes on while the check runs and the result belongs to the level
    // as it was at this moment.
    _checkedLevel = _level;
    if (_checkText != nullptr) {
        _checkText->Value = "CHECKING...";
    }
    SetStatus("the automatic player tries the level...");
#endif
}

// Asks each frame whether the child has ended and turns its output into a mark or a reason. The
// exit status is not consulted: a readable result line counts as a finished check, whether the
// level was won or lost.
void LevelEditor::PollCheck() {
#ifdef __EMSCRIPTEN__
    return;
#else
    if (_checkPid <= 0) {
        return;
    }
    int status = 0;
    pid_t done = waitpid(_checkPid, &status, WNOHANG);
    // With WNOHANG, 0 means that the child still runs. Other answers, an error included, end the
    // wait.
    if (done == 0) {
        return;
    }
    // Cleared before Refresh, which leaves the label alone while a pid is set, and before the
    // destructor could signal a pid that no longer belongs to the child.
    _checkPid = -1;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string and so ends in the failure branch.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string out = slurp(_checkDir + "/out.txt");
    const std::string err = slurp(_checkDir + "/out.txt.err");
    Refresh();
    if (std::optional<LevelCheckMark> mark = ReadCheckLine(out)) {
        _check = mark;
        _markFor = _checkedLevel;
        // The line after the result line: the mark, score, difficulty and proposed stars.
        std::size_t nl = out.find('\n', out.find("level 0: "));
        std::string summary = nl != std::string::npos ? out.substr(nl + 1) : mark->Text();
        while (!summary.empty() && summary.back() == '\n') {
            summary.pop_back();
        }
        SetStatus(summary.empty() ? mark->Text() : summary);
    } else {
        std::string why = err.substr(0, err.find('\n'));
        const std::string prefix = "krovnik: --check-level: ";
        // True when the line starts with the prefix. "krovnik: --check-level: no pigs" is then
        // shown as "no pigs".
        if (why.rfind(prefix, 0) == 0) {
            why = why.substr(prefix.size());
        }
        SetStatus(why.empty() ? "the check failed" : why);
    }
#endif
}

// Shares the level as it stands, saved or not. If it has changed since its check, a blank mark
// goes with it, so the code does not claim a result for another level.
void LevelEditor::Share() {
    LevelCheckMark mark;
    if (_check && _markFor && *_markFor == _level) {
        mark = *_check;
    }
    const std::string code = ShareCode::Encode(_level.ToFile(), mark);
    ShareSheet sheet;
    sheet.text = code;
    Os::ShowShareSheet(std::move(sheet));
    SetStatus("code shared (" + mark.Text() + ")");
}

// Without a main camera the point comes back unchanged; ScreenOf does the same in the other
// direction.
Vector2 LevelEditor::WorldOf(Vector2 screen) const {
    Camera* cam = Camera::main();
    if (cam == nullptr) {
        return screen;
    }
    Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y};
}

Vector2 LevelEditor::ScreenOf(Vector2 world) const {
    Camera* cam = Camera::main();
    if (cam == nullptr) {
        return world;
    }
    Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}

// Rounds to the nearest step on both axes: off the grid 1.2346 becomes 1.235.
Vector2 LevelEditor::Snap(Vector2 p) const {
    // Off the grid, to the thousandth that a level file keeps.
    const float step = _grid ? kGrid : 0.001f;
    return {std::round(p.x / step) * step, std::round(p.y / step) * step};
}

// Only the height is compared, so the whole width of the screen beside the strip counts as palette
// too. The minimum and maximum make the test independent of which corner is the upper one.
bool LevelEditor::OverPalette(Vector2 screen) const {
    auto* rect = _palette.get() != nullptr ? _palette->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr) {
        return false;
    }
    Vector3 c[4];
    rect->GetWorldCorners(c);
    const float minY = std::min(c[0].y, c[1].y);
    const float maxY = std::max(c[0].y, c[1].y);
    return screen.y >= minY && screen.y <= maxY;
}

// Searches from the end, so that where pieces overlap the one placed last is picked.
int LevelEditor::PieceAt(Vector2 world) const {
    for (int i = static_cast<int>(_copies.size()) - 1; i >= 0; --i) {
        if (const GameObject* o = _copies[static_cast<std::size_t>(i)].get(); o != nullptr && OnBody(world, *o)) {
            return i;
        }
    }
    return -1;
}

// Turns the selected piece, or zooms when none is selected, by the change since the previous
// frame. The first frame of a gesture only stores angle and distance, since there is nothing yet
// to compare with.
void LevelEditor::HandleTwoFingers() {
    Touch a = Input::GetTouch(0);
    Touch b = Input::GetTouch(1);
    Vector2 d = b.position - a.position;
    float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    float distance = std::sqrt(d.x * d.x + d.y * d.y);
    const bool began = a.phase == TouchPhase::Began || b.phase == TouchPhase::Began || _twoFingerDistance <= 0;
    if (!began) {
        if (_selected >= 0) {
            // Two fingers turn the selected piece; the screen's y runs down, the world's up.
            float delta = angle - _twoFingerAngle;
            auto& piece = _level.pieces[static_cast<std::size_t>(_selected)];
            // Taking the remainder also handles the jump of atan2: fingers going from 179 to -179
            // give a delta of -358, which turns the piece by -2 and not by nearly a full circle.
            piece.rotation = std::round(std::fmod(piece.rotation - delta + 360.0f, 360.0f) * 10.0f) / 10.0f;
            if (GameObject* o = _copies[static_cast<std::size_t>(_selected)].get()) {
                o->transform().SetLocalEulerAngles({0, 0, piece.rotation});
            }
            // Nothing is committed here; HandlePointer does that once fewer than two fingers are
            // down.
            _moved = true;
        } else if (Camera* cam = Camera::main(); cam != nullptr && distance > 1.0f) {
            // Fingers moving from 100 to 200 pixels apart halve the visible size, so the world
            // looks twice as large. The limit on the distance keeps the division away from zero.
            cam->OrthographicSize = std::clamp(cam->OrthographicSize * _twoFingerDistance / distance, 3.0f, 20.0f);
        }
    }
    _twoFingerAngle = angle;
    _twoFingerDistance = distance;
    // Ends a one-finger drag, so that the finger left on the screen afterwards does not carry it
    // on.
    _drag = Drag::None;
}

// Handles one frame of input. A press decides in _drag what the gesture is, the frames while it is
// held apply it, and the release commits or discards it. Two fingers come before all this and take
// the frame for themselves.
void LevelEditor::HandlePointer() {
    if (Input::touchCount() >= 2) {
        HandleTwoFingers();
        return;
    }
    // A positive distance here means that a two-finger gesture has just ended, so its turn becomes
    // one undo step.
    if (_twoFingerDistance > 0) {
        _twoFingerDistance = 0;
        if (_moved) {
            _moved = false;
            Commit();
        }
    }
    if (float scroll = Input::GetAxis("Mouse ScrollWheel"); scroll != 0.0f) {
        if (Camera* cam = Camera::main()) {
            cam->OrthographicSize = std::clamp(cam->OrthographicSize * (scroll > 0 ? 0.9f : 1.1f), 3.0f, 20.0f);
        }
    }
    const Vector2 screen = PointerPosition();
    const Vector2 world = WorldOf(screen);
    if (Input::GetMouseButtonDown(0)) {
        _moved = false;
        _dragFrom = screen;
        EventSystem* events = EventSystem::current();
        // The interface is asked before the world, so a press on a button does not also grab the
        // piece behind it.
        Graphic* hit = events != nullptr ? events->Raycast(screen) : nullptr;
        const std::string name = hit != nullptr ? hit->gameObject().name() : "";
        if (name.rfind("Slot", 0) == 0) {
            const std::size_t index = static_cast<std::size_t>(std::stoi(name.substr(4)));
            const PaletteEntry& entry = EditedLevel::Palette().at(index);
            _ghostPrefab = entry.prefab;
            _ghostScale = entry.scale;
            // The ghost is a copy outside _copies and the level; it becomes a piece only if it is
            // dropped on the world.
            _ghost = MakePieceCopy({entry.prefab, Snap(world), 0.0f, entry.scale});
            _drag = Drag::New;
        } else if (name == "TurnHandle") {
            _drag = Drag::Turn;
        } else if (hit != nullptr) {
            _drag = Drag::None;  // a button takes it
        } else if (int at = PieceAt(world); at >= 0) {
            Select(at);
            // Keeps the piece under the finger at the point where it was taken, instead of its
            // centre jumping there.
            _grabOffset = _level.pieces[static_cast<std::size_t>(at)].position - world;
            _drag = Drag::Move;
        } else {
            Select(-1);
            if (Camera* cam = Camera::main()) {
                _cameraFrom = cam->transform().position();
            }
            _drag = Drag::Pan;
        }
        return;
    }
    if (Input::GetMouseButton(0)) {
        switch (_drag) {
            case Drag::New:
                if (GameObject* g = _ghost.get()) {
                    Vector2 p = Snap(world);
                    g->transform().SetLocalPosition({p.x, p.y, 0});
                }
                break;
            case Drag::Move: {
                auto& piece = _level.pieces[static_cast<std::size_t>(_selected)];
                Vector2 p = Snap(world + _grabOffset);
                // Compared after snapping, so a mere tap, or a move smaller than the step, leaves
                // _moved false and adds no undo step.
                if (p.x != piece.position.x || p.y != piece.position.y) {
                    piece.position = p;
                    _moved = true;
                    if (GameObject* o = _copies[static_cast<std::size_t>(_selected)].get()) {
                        o->transform().SetLocalPosition({p.x, p.y, 0});
                    }
                }
                break;
            }
            case Drag::Turn: {
                if (_selected < 0) {
                    break;
                }
                auto& piece = _level.pieces[static_cast<std::size_t>(_selected)];
                Vector2 d = world - piece.position;
                // Tick puts the handle above an unturned piece, where atan2 gives 90, hence the
                // subtraction. A pointer straight to the right gives 0 - 90 = -90, which becomes
                // 270 below.
                float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90.0f;
                angle = _grid ? std::round(angle / kTurnStep) * kTurnStep : std::round(angle * 10.0f) / 10.0f;
                angle = std::fmod(angle + 720.0f, 360.0f);
                if (angle != piece.rotation) {
                    piece.rotation = angle;
                    _moved = true;
                    if (GameObject* o = _copies[static_cast<std::size_t>(_selected)].get()) {
                        o->transform().SetLocalEulerAngles({0, 0, angle});
                    }
                }
                break;
            }
            case Drag::Pan:
                if (Camera* cam = Camera::main(); cam != nullptr && Screen::height() > 0) {
                    // The orthographic size is half the visible height: a size of 5 on 1000 pixels
                    // makes 0.01 units per pixel.
                    const float unitsPerPixel = cam->OrthographicSize * 2.0f / static_cast<float>(Screen::height());
                    Vector2 d = screen - _dragFrom;
                    // Screen y runs down.
                    cam->transform().SetPosition(
                        {_cameraFrom.x - d.x * unitsPerPixel, _cameraFrom.y + d.y * unitsPerPixel, _cameraFrom.z});
                }
                break;
            case Drag::None:
                break;
        }
        return;
    }
    if (Input::GetMouseButtonUp(0)) {
        const bool onPalette = OverPalette(screen);
        if (_drag == Drag::New) {
            if (GameObject* g = _ghost.get()) {
                Vector3 p = g->transform().localPosition();
                g->SetActive(false);
                Object::Destroy(g);
                _ghost = nullptr;
                EventSystem* events = EventSystem::current();
                // A drop on the palette or any other part of the interface discards the new piece.
                if (!onPalette && (events == nullptr || events->Raycast(screen) == nullptr)) {
                    _level.pieces.push_back({_ghostPrefab, {p.x, p.y}, 0.0f, _ghostScale});
                    // The piece and its copy are added together, so that the two lists stay
                    // parallel for Select.
                    _copies.emplace_back(MakePieceCopy(_level.pieces.back()));
                    Select(static_cast<int>(_level.pieces.size()) - 1);
                    Commit();
                }
            }
        } else if (_drag == Drag::Move && onPalette) {
            // The move itself was never committed, so Undo brings the piece back to where it stood
            // before the drag.
            DeleteSelected();  // the palette is the bin
        } else if ((_drag == Drag::Move || _drag == Drag::Turn) && _moved) {
            Commit();
        }
        _drag = Drag::None;
    }
}

// Called by EditorFrame each frame. The check is polled first, so its child is collected during a
// try and after the editor has closed as well.
void LevelEditor::Tick() {
    PollCheck();
    if (_playing) {
        GameController* game = GameController::Instance.get();
        if (game == nullptr) {
            return;
        }
        const bool over = game->GameOverView != nullptr && game->GameOverView->activeInHierarchy();
        bool mapUp = false;
        for (GameObject* m : game->Maps) {
            mapUp = mapUp || (m != nullptr && m->activeInHierarchy());
        }
        const bool inLevel = game->GameView != nullptr && game->GameView->activeInHierarchy();
        // Back where it was once the result has been seen (and any advert closed), or when the player left.
        if (over && !AdSdk::isShowing()) {
            if (_endedAt < 0) {
                _endedAt = Time::time();
            } else if (Time::time() - _endedAt > 1.5) {
                EndPlay();
            }
        } else if (!over && !inLevel && (mapUp || (game->StartView != nullptr && game->StartView->activeSelf()))) {
            EndPlay();
        }
        return;
    }
    if (_view.get() == nullptr || !_view->activeInHierarchy()) {
        return;
    }
    if (_keyboard.get() == nullptr) {
        HandlePointer();
    }
    if (GameObject* handle = _handle.get()) {
        const bool show = _selected >= 0 && _drag != Drag::Pan;
        handle->SetActive(show);
        if (show) {
            const PlacedPiece& p = _level.pieces[static_cast<std::size_t>(_selected)];
            // 1.2 world units from the centre along the piece's own upward direction, so at 90
            // degrees the handle stands to its left. The Turn drag relies on this direction.
            Vector2 at = ScreenOf(p.position + Rotate({0, 1.2f}, p.rotation));
            handle->transform().SetPosition({at.x, at.y, 0});
        }
    }
}

}  // namespace krovnik
