/*
 * Writes the game's state as one JSON object per frame. EndFrame takes the text from Line, which
 * gathers the clock, game, sling and view and has AddBodies append the tagged objects. The
 * position last written for each object is remembered, so the bodies list holds changes and not
 * the whole scene; a reader must carry earlier positions forward.
 */
#include "session/SessionTrace.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "flow/GameController.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/AdSdk.h"

namespace krovnik {

using namespace platform;

namespace {

// Shortest text that reads back as the same number.
template <class F>
void AppendNumber(std::string& out, F value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so its end pointer bounds the text; on an error the
    // range is empty and nothing is added.
    out.append(buf, ec == std::errc() ? end : buf);
}

void AppendPair(std::string& out, Vector2 v) {
    out += '[';
    AppendNumber(out, v.x);
    out += ',';
    AppendNumber(out, v.y);
    out += ']';
}

bool Shown(const GameObject* view) {
    return view != nullptr && view->activeInHierarchy();
}

// The view in front: an advert over pause over results over the game view over the maps over the start view.
std::string OpenView() {
    if (AdSdk::isShowing()) {
        return "Advert";
    }
    GameController* gc = GameController::Instance.get();
    if (gc == nullptr) {
        return {};
    }
    // Several views can be active at once and the first match wins: with PauseView and GameView
    // both shown, the pause view is named.
    for (GameObject* v : {gc->PauseView, gc->WinView, gc->LoseView, gc->GameOverView, gc->GameView}) {
        if (Shown(v)) {
            return v->name();
        }
    }
    for (GameObject* map : gc->Maps) {
        if (Shown(map)) {
            return map->name();
        }
    }
    return Shown(gc->StartView) ? gc->StartView->name() : std::string();
}

}  // namespace

SessionTrace::~SessionTrace() {
    Close();
}

bool SessionTrace::Open(const std::filesystem::path& file, std::string& error) {
    Close();
    _file = std::fopen(file.c_str(), "wb");
    if (_file == nullptr) {
        error = file.string() + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    _path = file;
    // Remembered so that a forked child, which inherits the stream, neither writes to it nor
    // closes it.
    _owner = getpid();
    _failed = false;
    // A new file starts with no known positions, so its first line lists every tagged body found.
    _named.clear();
    return true;
}

bool SessionTrace::Close() {
    // The order matters: fclose runs even after an earlier write error, and the _failed test
    // behind it only prevents a second message.
    if (_file != nullptr && getpid() == _owner && std::fclose(_file) != 0 && !_failed) {
        _failed = true;
        Log::Error(_path.string() + ": the trace could not be written completely");
    }
    _file = nullptr;
    // _failed outlives the file, so a repeated Close gives the same answer.
    return !_failed;
}

void SessionTrace::AddBodies(const char* tag, std::string& out, bool& first) {
    GameObject::FindGameObjectsWithTag(tag, _found);
    for (GameObject* o : _found) {
        Vector3 p3 = o->transform().position();
        Vector2 p{p3.x, p3.y};
        auto it = _named.find(o->GetInstanceID());
        // Measured from the position last written, not from the last frame, so a slow drift adds
        // up until it passes kMinMove and is written. An object not seen before is always written.
        if (it != _named.end() && Vector2::Distance(it->second, p) <= kMinMove) {
            continue;
        }
        _named[o->GetInstanceID()] = p;
        auto* body = o->GetComponent<Rigidbody2D>();
        Vector2 v = body != nullptr ? body->velocity() : Vector2{};
        out += first ? "" : ",";
        first = false;
        // The name goes through the JSON library for its quotes and escapes; the tag is one of the
        // plain literals in Line.
        out += "{\"name\":" + nlohmann::json(o->name()).dump() + ",\"tag\":\"" + tag + "\",\"pos\":";
        AppendPair(out, p);
        out += ",\"vel\":";
        AppendPair(out, v);
        out += '}';
    }
}

std::string SessionTrace::Line() {
    std::string out = "{\"frame\":" + std::to_string(Time::frameCount()) + ",\"time\":";
    AppendNumber(out, Time::time());
    out += ",\"game\":\"";
    out += EnumToName(GameManager::CurrentGameState);
    out += "\",\"sling\":";
    out += SlingShot::Instance ? "\"" + std::string(EnumToName(SlingShot::Instance->SlingshotState)) + "\"" : "null";
    GameManager* gm = GameController::Instance ? GameController::Instance->GetComponent<GameManager>() : nullptr;
    out += ",\"bird\":" + (gm != nullptr ? std::to_string(gm->currentBirdIndex()) : std::string("null"));
    out += ",\"timeScale\":";
    AppendNumber(out, Time::timeScale());
    std::string view = OpenView();
    out += ",\"view\":" + (view.empty() ? std::string("null") : nlohmann::json(view).dump());
    out += ",\"bodies\":[";
    // Shared by the three tags, so the comma is right across them: the first pig gets one if a
    // bird was written, and none if not.
    bool first = true;
    for (const char* tag : {"Bird", "Pig", "Brick"}) {
        AddBodies(tag, out, first);
    }
    return out + "]}";
}

void SessionTrace::EndFrame() {
    if (_file == nullptr || getpid() != _owner || _failed) {
        return;
    }
    std::string line = Line();
    line += '\n';
    // fputs may only fill the buffer; flushing each line brings a write error up in its own frame
    // and leaves finished lines in the file if the game dies. After a failure no more lines are
    // tried.
    if (std::fputs(line.c_str(), _file) < 0 || std::fflush(_file) != 0) {
        _failed = true;
        Log::Error(_path.string() + ": the trace cannot be written: " + std::strerror(errno));
    }
}

}  // namespace krovnik
