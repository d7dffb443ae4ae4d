#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditedLevel.h"
#include "editor/ShareCode.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class Text;
class RectTransform;
}  // namespace krovnik::platform

namespace krovnik {

// The level editor, on the start view's button that opens it: a list of the player's levels ("My levels"),
// then the editor over the game's own world: a palette of the shipped pieces dragged onto the level, placed
// pieces moved by drag, turned by their handle (or two fingers), deleted by a button or by a drag back onto the
// palette; a grid to snap to; undo and redo of every step; the birds by kind and count; the episode's look;
// pan (a drag on empty ground) and zoom (the wheel, two fingers). Play tries the level and comes back; Check
// lets the automatic player try it beside the game (a `krovnik --check-level` process); Share puts its code,
// with the check's mark, on the clipboard or the share sheet; Save keeps it in the player's levels.
class LevelEditor : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelEditor>& f);
    static inline platform::Ref<LevelEditor> Instance;

    // Grid step of positions, and of turns in degrees, while the grid is on.
    static constexpr float kGrid = 0.25f;
    static constexpr float kTurnStep = 15.0f;

    LevelEditor();
    ~LevelEditor() override;

    // The krovnik program that Check runs (default: this process's own program).
    static void SetCheckProgram(std::string path);

    // The start view's button: the list of the player's levels.
    void OpenList();
    // A new level, or a stored one, in the editor.
    void Edit(std::int64_t id);
    // A level file from outside (a share code's) in the editor, as a new level of the player's; false with
    // `why` when the editor cannot read it.
    bool EditFile(const std::string& file, const LevelCheckMark& mark, std::string& why);
    // The code on the clipboard, checked as any level from outside, in the editor; false with `why`.
    bool PasteCode(std::string& why);
    void Close();

    // Steps, as the editor's buttons take them.
    void Undo();
    void Redo();
    void ToggleGrid();
    void TurnSelected(float degrees);
    void DeleteSelected();
    void AddBird(int kind);
    void NextLook();
    void Save();
    void Play();
    void Check();
    void Share();

    // The on-screen keyboard that names the level (a finger's and a mouse's alike).
    void OpenKeyboard();
    static constexpr std::size_t kMaxTitle = 24;

    const EditedLevel& level() const { return _level; }
    const std::string& title() const { return _title; }
    int selected() const { return _selected; }
    int episode() const { return _episode; }
    bool gridOn() const { return _grid; }
    bool playing() const { return _playing; }
    bool checking() const { return _checkPid > 0; }
    std::int64_t storedId() const { return _id; }
    const std::string& status() const;
    // The editor's view, its buttons and the list; null when closed.
    platform::GameObject* view() const { return _view.get(); }
    platform::GameObject* list() const { return _list.get(); }
    // Where a placed piece lies on the screen, in pixels (for a pointer).
    platform::Vector2 ScreenOf(platform::Vector2 world) const;

    // One frame of the editor (pointer, check, the way back from a try), whether or not its object is shown.
    void Tick();

protected:
    void Awake() override;

private:
    enum class Drag { None, New, Move, Turn, Pan };

    void BuildView();
    void BuildPalette();
    void Refresh();        // every label from the state
    void RebuildPieces();  // the world's copies from the state
    void Commit();         // the state as it stands is one step
    void Restore(const EditedLevel& level);
    void Select(int index);
    void HandlePointer();
    void HandleTwoFingers();
    void EndPlay();
    void PollCheck();
    int PieceAt(platform::Vector2 world) const;
    platform::Vector2 WorldOf(platform::Vector2 screen) const;
    platform::Vector2 Snap(platform::Vector2 p) const;
    bool OverPalette(platform::Vector2 screen) const;
    platform::GameObject* MakePieceCopy(const PlacedPiece& piece);
    void SetStatus(std::string text);
    void ShowWorld(bool show);

    EditedLevel _level;
    std::vector<EditedLevel> _history;
    std::size_t _at = 0;
    std::int64_t _id = 0;
    std::string _title;
    int _episode = 1;
    bool _grid = true;
    int _selected = -1;
    int _palettePage = 0;

    Drag _drag = Drag::None;
    platform::Vector2 _dragFrom{};
    platform::Vector2 _grabOffset{};
    platform::Vector3 _cameraFrom{};
    bool _moved = false;
    float _twoFingerAngle = 0.0f;
    float _twoFingerDistance = 0.0f;

    bool _playing = false;
    double _endedAt = -1.0;
    platform::Vector3 _cameraAtOpen{};
    float _zoomAtOpen = 5.0f;
    platform::Vector3 _cameraBeforePlay{};
    float _zoomBeforePlay = 0.0f;

    // The running check: its process, its level's state and where its output goes.
    pid_t _checkPid = -1;
    std::string _checkDir;
    EditedLevel _checkedLevel;
    std::optional<LevelCheckMark> _check;
    std::optional<EditedLevel> _markFor;  // the level the mark belongs to

    platform::Ref<platform::GameObject> _view;
    platform::Ref<platform::GameObject> _list;
    platform::Ref<platform::GameObject> _pieces;
    std::vector<platform::Ref<platform::GameObject>> _copies;
    platform::Ref<platform::GameObject> _handle;
    platform::Ref<platform::GameObject> _palette;
    platform::Ref<platform::GameObject> _ghost;  // the piece being dragged from the palette
    std::string _ghostPrefab;
    platform::Vector2 _ghostScale{1, 1};
    platform::Ref<platform::GameObject> _keyboard;
    std::string _typed;
    platform::Text* _typedText = nullptr;
    platform::Text* _titleText = nullptr;
    platform::Text* _statusText = nullptr;
    platform::Text* _gridText = nullptr;
    platform::Text* _lookText = nullptr;
    platform::Text* _checkText = nullptr;
    std::vector<platform::Text*> _birdTexts;
    std::string _status;
};

}  // namespace krovnik
