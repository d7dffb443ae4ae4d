#include "autoplay/AutoPlayer.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "GameSetup.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelButton.h"
#include "flow/LevelManager.h"
#include "gameplay/Bird.h"
#include "gameplay/BirdKind.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Health.h"
#include "gameplay/ScoreKeeper.h"
#include "gameplay/SlingShot.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Http.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "session/GameCommands.h"

namespace krovnik {

using namespace platform;

namespace {

constexpr float kFrame = Application::kHeadlessFrameTime;
// A turn that has not come to rest after this long is judged as it stands.
constexpr int kMaxTurnFrames = 60 * 45;

template <class T>
T* FindComponent() {
    T* found = nullptr;
    SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
        if (found == nullptr) {
            found = o.GetComponent<T>();
        }
    });
    return found;
}

int CountActive(const char* tag) {
    return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size());
}

Vector2 ToScreen(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector3 BandsMiddle() {
    Vector3 l = SlingShot::Instance->LeftSlingshotOrigin->position();
    Vector3 r = SlingShot::Instance->RightSlingshotOrigin->position();
    return {(l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f, 0.0f};
}

// A tap well away from the buttons at the screen's edges.
Vector2 FreeSpot() {
    return {Screen::width() * 0.5f, Screen::height() * 0.45f};
}

}  // namespace

bool AutoPlayer::Outcome::operator<(const Outcome& o) const {
    return std::tie(pigsLeft, pigHealth, bricksLeft) < std::tie(o.pigsLeft, o.pigHealth, o.bricksLeft);
}

AutoPlayer::AutoPlayer(Application& app, Options options) : _app(app), _options(options) {
    // The shortcut to one level goes through commands, so that a recording keeps it.
    if (!_app.commandHandler()) {
        GameCommands::Install(_app);
    }
    if (_options.jobs <= 0) {
        _options.jobs = AvailableCpus();
    }
}

int AutoPlayer::AvailableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {
// Thrown when --frames runs out, to leave the game exactly where it stands (for a screenshot).
struct FrameLimitReached {};

// Long enough for every panel and fade between two levels, on any route through the menus.
constexpr int kMenuFrames = 60 * 30;

int EpisodeOf(int level) {
    return (level - 1) / LevelManager::EpisodeLevels + 1;
}

GameObject* LevelObject(int level) {
    for (GameObject* o : LevelManager::Instance->levels()) {
        if (o->name() == std::to_string(level)) {
            return o;
        }
    }
    return nullptr;
}

// An active, interactable button of the active scene whose click calls `method` (with `argument`, if any).
GameObject* ButtonCalling(std::string_view method, const MethodArg& argument = {}) {
    GameObject* found = nullptr;
    SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
        // Most of the game scene is other levels, switched off: no component search for them.
        if (found != nullptr || !o.activeInHierarchy()) {
            return;
        }
        auto* button = o.GetComponent<Button>();
        if (button == nullptr || !button->IsInteractable()) {
            return;
        }
        for (const PersistentCall& call : button->OnClick.persistentCalls) {
            if (call.Method == method && (argument.index() == 0 || call.Argument == argument)) {
                found = &o;
            }
        }
    });
    return found;
}

bool Shown(const GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

}  // namespace

void AutoPlayer::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        _app.Frame(kFrame);
        if (!_simulating && _app.options().frames && _app.framesRun() >= *_app.options().frames) {
            throw FrameLimitReached{};
        }
    }
}

bool AutoPlayer::WaitFor(int maxFrames, const std::function<bool()>& done) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Frames(1);
    }
    return done();
}

namespace {

void PrintSeed(const Application& app) {
    std::printf("seed %llu\n", static_cast<unsigned long long>(app.options().seed.value_or(0)));
    std::fflush(stdout);
}

// "3, 17-28": level numbers in order, runs shown as ranges.
std::string Ranges(const std::vector<int>& levels) {
    std::string out;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(levels[i]);
        if (j > i) {
            out += "-" + std::to_string(levels[j]);
        }
        i = j + 1;
    }
    return out;
}

}  // namespace

int AutoPlayer::Run() {
    try {
        return _options.level ? PlayOne(*_options.level) : PlayCampaign();
    } catch (const FrameLimitReached&) {
        return 0;
    }
}

int AutoPlayer::PlayOne(int level) {
    if (!SceneManager::LoadSceneNow("Game")) {
        return 2;
    }
    return PlayLoaded(level);
}

int AutoPlayer::PlayLoaded(int level) {
    Frames(2);  // Starts run: the views, the pools and the level list stand
    if (!LevelManager::Instance || !GameController::Instance) {
        std::fprintf(stderr, "autoplay: the game scene has no level manager or game controller\n");
        return 2;
    }
    if (LevelObject(level) == nullptr) {
        std::fprintf(stderr, "autoplay: %s\n", NoLevelText(level).c_str());
        return 2;
    }
    PrintSeed(_app);
    try {
        _app.RunCommand("play-episode " + std::to_string(EpisodeOf(level)));
        Frames(1);
        // A player's level (0) is no command's: it is not one of the game's own levels.
        if (level > 0) {
            _app.RunCommand("select-level " + std::to_string(level));
        } else {
            LevelManager::Instance->SelectLevel(level, std::to_string(level));
        }
        _app.RunCommand("play-level");
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "autoplay: level %d cannot be opened: %s\n", level, ex.what());
        return 2;
    }
    return PlayTries(level, Time::time()) ? 0 : 1;
}

int AutoPlayer::PlayCampaign() {
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
    PrintSeed(_app);
    if (!_app.options().scene.empty() && !SceneManager::LoadSceneNow(_app.options().scene)) {
        return 2;
    }
    std::string why;
    if (!Reach(0, why)) {
        std::fprintf(stderr, "autoplay: the game scene was not reached: %s\n", why.c_str());
        return 2;
    }
    std::vector<int> levels;
    // Every level the scene holds, in number order (episodes may leave gaps: 1-16, then 29-).
    for (GameObject* level : LevelManager::Instance->levels()) {
        if (int n = ParseLevelName(level->name()); n > 0) {
            levels.push_back(n);
        }
    }
    std::sort(levels.begin(), levels.end());
    std::vector<int> won;
    std::vector<int> lost;
    std::vector<int> skipped;
    int notWon = 0;  // the last level of the run that was not won
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int n = levels[i];
        if (i == 0 || EpisodeOf(levels[i - 1]) != EpisodeOf(n)) {
            std::fprintf(stderr, "autoplay: episode %d from level %d; %zu of %zu levels played, %.1f s\n", EpisodeOf(n),
                         n, i, levels.size(), elapsed());
        }
        why.clear();
        _try = 1;
        if (!Reach(n, why)) {
            // Not played, so neither won nor lost: the line says why.
            if (notWon > 0 && EpisodeOf(notWon) == EpisodeOf(n)) {
                why += "; level " + std::to_string(notWon) + " was not won";
            }
            std::printf("level %d: Skipped (%s)\n", n, why.c_str());
            std::fflush(stdout);
            skipped.push_back(n);
            notWon = n;
            continue;
        }
        // Its time counts from the tap that opened it.
        if (PlayTries(n, _tappedAt)) {
            won.push_back(n);
        } else {
            lost.push_back(n);
            notWon = n;
        }
    }
    std::printf("campaign: %zu won, %zu lost, %zu skipped, seed %llu, %.1f s\n", won.size(), lost.size(),
                skipped.size(), static_cast<unsigned long long>(_app.options().seed.value_or(0)), elapsed());
    std::fflush(stdout);
    if (lost.empty() && skipped.empty()) {
        return 0;
    }
    std::string failed;
    if (!lost.empty()) {
        failed = "level " + Ranges(lost) + " lost in " + std::to_string(_options.tries) + " tries";
    }
    if (!skipped.empty()) {
        failed +=
            (failed.empty() ? "" : "; ") + std::string("level ") + Ranges(skipped) + " not reached through the menus";
    }
    std::fprintf(stderr, "autoplay: the campaign failed: %s\n", failed.c_str());
    return 1;
}

bool AutoPlayer::PlayTries(int level, double start) {
    for (_try = 1;; ++_try) {
        Try t = PlayLevel(level, start);
        if (t.won || _try >= _options.tries) {
            PrintLine(level, t, _try);
            Frames(1);  // the controller shows the result
            return t.won;
        }
        std::fprintf(stderr, "autoplay: level %d: try %d of %d lost (birds=%d/%d pigs_left=%d); retrying\n", level,
                     _try, _options.tries, t.used, t.given, t.pigsLeft);
        // As a player would: Retry on the result view, once the advert is closed.
        std::string why;
        if (!Reach(level, why)) {
            std::fprintf(stderr, "autoplay: level %d cannot be retried: %s\n", level, why.c_str());
            PrintLine(level, t, _try);
            return false;
        }
        start = _tappedAt;
    }
}

bool AutoPlayer::Reach(int level, std::string& why) {
    auto arrived = [&] {
        if (SceneManager::GetActiveScene().name() != "Game" || !LevelManager::Instance || !GameController::Instance) {
            return false;
        }
        if (level == 0) {
            return !LevelManager::Instance->levels().empty();
        }
        return Shown(GameController::Instance->GameView) && LevelManager::Instance->CurrentLevel() == level &&
               GameManager::CurrentGameState != GameState::Won && GameManager::CurrentGameState != GameState::Lost;
    };
    for (int frame = 0; frame < kMenuFrames; ++frame) {
        if (arrived()) {
            return true;
        }
        GameObject* button = NextButton(level, why);
        if (!why.empty()) {
            return false;
        }
        if (button == nullptr || !Tap(*button)) {
            Frames(1);
        }
    }
    why = "the menus did not lead there within " + std::to_string(kMenuFrames) + " frames";
    return false;
}

GameObject* AutoPlayer::NextButton(int level, std::string& why) const {
    // The advert lies over everything and takes every press until it is closed.
    if (AdSdk::isShowing()) {
        GameObject* close = GameObject::Find("/[Interstitial]/Close");
        if (close == nullptr) {
            why = "the advert has no close button";
        }
        return close;
    }
    const std::string& scene = SceneManager::GetActiveScene().name();
    if (scene == "GDPR") {
        // Agreeing first, then the close button of the answer's panel.
        if (GameObject* agree = ButtonCalling("onYesClick")) {
            return agree;
        }
        return ButtonCalling("onCloseClick");
    }
    if (scene != "Game" || level == 0 || !GameController::Instance || !LevelManager::Instance) {
        return nullptr;  // the start-up scene goes on by itself
    }
    GameController& game = *GameController::Instance;
    LevelManager& levels = *LevelManager::Instance;
    if (Shown(levels.ConfirmationView)) {
        // A panel for another level is closed; ours is played.
        return ButtonCalling(levels.CurrentLevel() == level ? "PlayLevel" : "CloseView");
    }
    if (Shown(game.GameOverView)) {
        // The level that was just lost is tried again; any other result is left for the map.
        bool again = Shown(game.LoseView) && levels.CurrentLevel() == level;
        return ButtonCalling(again ? "RetryLevel" : "NextLevel");
    }
    const int episode = EpisodeOf(level);
    for (std::size_t i = 0; i < game.Maps.size(); ++i) {
        if (!Shown(game.Maps[i])) {
            continue;
        }
        if (static_cast<int>(i) + 1 != episode) {
            return ButtonCalling("ReturnHome");
        }
        std::vector<LevelButton*> buttons;
        game.Maps[i]->GetComponentsInChildren<LevelButton>(buttons, true);
        for (LevelButton* b : buttons) {
            if (b->gameObject().name() != std::to_string(level)) {
                continue;
            }
            auto* button = b->GetComponent<Button>();
            if (button == nullptr || !button->IsInteractable()) {
                why = "its button on the map of episode " + std::to_string(episode) + " is locked";
                return nullptr;
            }
            return &b->gameObject();
        }
        why = "the map of episode " + std::to_string(episode) + " has no button for it";
        return nullptr;
    }
    if (Shown(game.StartView)) {
        GameObject* card = ButtonCalling("Play", MethodArg{episode});
        if (card == nullptr) {
            why = "the start view has no card for episode " + std::to_string(episode);
        }
        return card;
    }
    return nullptr;
}

bool AutoPlayer::Tap(GameObject& button) {
    auto* rect = button.GetComponent<RectTransform>();
    EventSystem* events = EventSystem::current();
    if (rect == nullptr || events == nullptr) {
        return false;
    }
    // Laid out by the last frame's pointer test.
    Vector3 c[4];
    rect->GetWorldCorners(c);
    Vector2 middle{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    // A panel that is still moving in would move the button between press and release.
    bool still = _aimed == &button && (middle - _aimedAt).sqrMagnitude() < 0.25f;
    _aimed = &button;
    _aimedAt = middle;
    Graphic* hit = events->Raycast(middle);
    bool onIt = false;
    for (Transform* t = hit != nullptr ? &hit->gameObject().transform() : nullptr; t != nullptr; t = t->parent()) {
        onIt = onIt || &t->gameObject() == &button;
    }
    if (!still || !onIt) {
        return false;
    }
    Input::QueueMouseMove(middle);
    Input::QueueMouseButton(0, true);
    Frames(1);
    Input::QueueMouseButton(0, false);
    _tappedAt = Time::time();
    Frames(1);
    _aimed = nullptr;
    return true;
}

AutoPlayer::Try AutoPlayer::PlayLevel(int level, double start) {
    auto* gm = FindComponent<GameManager>();
    int given = BirdManager::GetLevelBirdCount(gm->GetCurrentLevel());
    _firstHits = 0;
    _firstSampled = 0;
    bool first = true;
    int guard = 0;
    const int maxFrames = 60 * 60 * std::max(1, given);
    while (GameManager::CurrentGameState != GameState::Won && GameManager::CurrentGameState != GameState::Lost &&
           guard < maxFrames) {
        if (GameManager::CurrentGameState == GameState::Start) {
            // The first tap brings the first bird; it must not land on a panel that is still fading out.
            Input::QueueMouseMove(FreeSpot());
            Frames(1);
            ++guard;
            if (Input::IsPointerOverUi()) {
                continue;
            }
            Input::QueueMouseButton(0, true);
            Frames(1);
            Input::QueueMouseButton(0, false);
            Frames(1);
            guard += 2;
            continue;
        }
        SlingShot& sling = *SlingShot::Instance;
        bool seated = GameManager::CurrentGameState == GameState::Playing && sling.enabled() &&
                      sling.SlingshotState == SlingshotState::Idle && sling.BirdToThrow() != nullptr;
        if (!seated) {
            Frames(1);
            ++guard;
            continue;
        }
        Frames(1);  // the seat takes the bird this frame
        auto* bird = sling.BirdToThrow()->GetComponent<Bird>();
        bool tapKind = KindOf(bird->Type).taps();
        PlayShot(ChooseShot(tapKind, first), false);
        first = false;
        guard += 10;
    }
    Try t;
    t.given = given;
    t.seconds = Time::time() - start;
    t.won = GameManager::CurrentGameState == GameState::Won;
    t.used = gm->currentBirdIndex() + 1;
    t.pigsLeft = CountActive("Pig");
    t.firstHits = _firstHits;
    t.firstSampled = _firstSampled;
    // A win is announced only once it is stored: the controller stores it in a frame that follows.
    if (t.won && !WaitFor(kMenuFrames, [&] { return LevelManager::LoadLevel(level) != 0; })) {
        std::fprintf(stderr, "autoplay: the win of level %d was not stored\n", level);
        t.won = false;
    }
    // The score the win view shows: the bonus for unused birds counts only at a win.
    int points = ScoreKeeper::Instance ? ScoreKeeper::Instance->Points() : 0;
    t.score = t.won ? ScoreKeeper::Total(points, std::max(0, given - t.used)) : points;
    return t;
}

void AutoPlayer::PrintLine(int level, const Try& t, int tries) const {
    double share = t.firstSampled > 0 ? static_cast<double>(t.firstHits) / t.firstSampled : 0.0;
    double difficulty = (1.0 - share) + std::max(0, t.used - 1);
    std::printf(
        "level %d: %s birds=%d/%d pigs_left=%d game_time=%.2f first_hits=%d/%d difficulty=%.2f score=%d tries=%d\n",
        level, t.won ? "Won" : "Lost", t.used, t.given, t.pigsLeft, t.seconds, t.firstHits, t.firstSampled, difficulty,
        t.score, tries);
    _lastResult = Result{t.won, t.used, t.given, difficulty, t.score};
    std::fflush(stdout);
}

std::vector<AutoPlayer::Shot> AutoPlayer::Candidates(bool tapKind) const {
    std::vector<Shot> shots;
    float maxPull = SlingShot::Instance->MaxPull;
    // A retry aims between the angles and at other strengths than the tries before it.
    struct Grid {
        float shift;  // degrees
        float nearPull;
        float farPull;
    };
    constexpr Grid kGrids[] = {
        {0.0f, 0.8f, 1.0f}, {2.5f, 0.9f, 1.0f}, {1.25f, 0.7f, 0.95f}, {3.75f, 0.85f, 1.0f}, {0.625f, 0.75f, 0.9f}};
    const Grid& grid = kGrids[(_try - 1) % std::size(kGrids)];
    // Pulls down and to the left throw up and to the right; a few pulls upward throw flat and low.
    for (float distance : {maxPull * grid.nearPull, maxPull * grid.farPull}) {
        for (int deg = 150; deg <= 265; deg += 5) {
            float a = (static_cast<float>(deg) + grid.shift) * Mathf::Deg2Rad;
            shots.push_back({{std::cos(a) * distance, std::sin(a) * distance}, tapKind ? 30 : -1});
        }
    }
    return shots;
}

AutoPlayer::Shot AutoPlayer::ChooseShot(bool tapKind, bool firstOfLevel) {
    std::vector<Shot> shots = Candidates(tapKind);
    const int pigs = CountActive("Pig");
    std::vector<Outcome> outcomes = Simulate(shots);
    if (firstOfLevel) {
        _firstSampled = static_cast<int>(outcomes.size());
        _firstHits = static_cast<int>(
            std::count_if(outcomes.begin(), outcomes.end(), [&](const Outcome& o) { return o.pigsLeft < pigs; }));
    }
    std::vector<std::size_t> order(shots.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return outcomes[a] < outcomes[b]; });
    if (_try <= _options.missTries) {
        return {shots[order.back()].pull, -1};
    }
    if (!tapKind || outcomes[order[0]].pigsLeft == 0) {
        return shots[order[0]];
    }
    // The tap's moment matters as much as the aim: try several for the best aims.
    std::vector<Shot> refined;
    for (std::size_t k = 0; k < std::min<std::size_t>(3, order.size()); ++k) {
        for (int tap : {-1, 12, 24, 36, 48, 60}) {
            refined.push_back({shots[order[k]].pull, tap});
        }
    }
    std::vector<Outcome> refinedOutcomes = Simulate(refined);
    std::size_t best = 0;
    for (std::size_t i = 1; i < refined.size(); ++i) {
        if (refinedOutcomes[i] < refinedOutcomes[best]) {
            best = i;
        }
    }
    return refined[best];
}

std::vector<AutoPlayer::Outcome> AutoPlayer::Simulate(const std::vector<Shot>& shots) {
    // Every copy starts from the same settings, taken once; none of them opens the database file.
    PlayerPrefs::Snapshot();
    // Nothing buffered may be written twice, by a copy as well.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<std::optional<Outcome>> outcomes(shots.size());
    RunSimulations(shots, outcomes, _options.jobs);
    // A copy that could not be made or did not report (a busy machine) is tried again on its own: a candidate
    // scored by accident would change the choice, and the game would no longer play the same everywhere.
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (!outcomes[i]) {
            missing.push_back(i);
        }
    }
    for (std::size_t i : missing) {
        std::vector<std::optional<Outcome>> one(1);
        RunSimulations({shots[i]}, one, 1);
        outcomes[i] = one[0];
        if (!outcomes[i]) {
            std::fprintf(stderr, "autoplay: a simulation failed twice; that shot counts as the worst\n");
        }
    }
    std::vector<Outcome> result;
    result.reserve(outcomes.size());
    const Outcome worst{1 << 20, 1e30f, 1 << 20};
    for (const auto& o : outcomes) {
        result.push_back(o.value_or(worst));
    }
    return result;
}

void AutoPlayer::RunSimulations(const std::vector<Shot>& shots, std::vector<std::optional<Outcome>>& outcomes,
                                int jobs) {
    // Copies of the game, one per candidate, made by `jobs` workers that are copies themselves: the forking is
    // spread over the workers instead of queueing in the player, each worker takes the next candidate as soon
    // as its last one is done, and plays its final one itself. Outcomes come back through shared memory.
    struct Slot {
        std::atomic<int> done{0};
        Outcome outcome;
    };
    const std::size_t n = shots.size();
    const std::size_t bytes = sizeof(std::atomic<std::size_t>) + sizeof(Slot) * n;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    auto* next = new (memory) std::atomic<std::size_t>(0);
    auto* slots = reinterpret_cast<Slot*>(static_cast<char*>(memory) + sizeof(std::atomic<std::size_t>));
    for (std::size_t i = 0; i < n; ++i) {
        new (&slots[i]) Slot{};
    }
    const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(std::max(1, jobs)), n);
    std::vector<pid_t> running;
    for (std::size_t w = 0; w < workers; ++w) {
        pid_t pid = fork();
        if (pid != 0) {
            if (pid > 0) {
                running.push_back(pid);
            }
            continue;
        }
        _simulating = true;
        // The copies must not touch the player's window, sound device, web requests or stored settings.
        _app.DetachForCopy();
        PlayerPrefs::UseSnapshot();
        for (std::size_t i; (i = next->fetch_add(1)) < n;) {
            // A copy never returns into the player's code, whatever happens in its game.
            auto play = [&] {
                try {
                    slots[i].outcome = PlayShot(shots[i], true);
                    slots[i].done.store(1);
                } catch (...) {
                    _exit(1);
                }
            };
            // The last candidates are played in the worker itself: no other candidate needs its state after.
            if (i + workers >= n) {
                play();
                _exit(0);
            }
            pid_t copy = fork();
            if (copy == 0) {
                play();
                _exit(0);
            }
            while (copy > 0 && waitpid(copy, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        _exit(0);
    }
    for (pid_t pid : running) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (slots[i].done.load() != 0) {
            outcomes[i] = slots[i].outcome;
        }
    }
    munmap(memory, bytes);
}

AutoPlayer::Outcome AutoPlayer::PlayShot(const Shot& shot, bool simulation) {
    SlingShot& sling = *SlingShot::Instance;
    GameObject& bird = *sling.BirdToThrow();
    Vector2 from = ToScreen(bird.transform().position());
    Vector3 middle = BandsMiddle();
    Vector2 to = ToScreen(middle + Vector3{shot.pull.x, shot.pull.y, 0.0f});
    // Press on the bird, drag in a few frames, let go.
    Input::QueueMouseMove(from);
    Input::QueueMouseButton(0, true);
    Frames(1);
    constexpr int kDragFrames = 8;
    for (int i = 1; i <= kDragFrames; ++i) {
        float t = static_cast<float>(i) / kDragFrames;
        Input::QueueMouseMove(from + (to - from) * t);
        Frames(1);
    }
    Input::QueueMouseButton(0, false);
    Frames(1);
    if (shot.tapFrame >= 0) {
        Frames(shot.tapFrame);
        Input::QueueMouseMove(FreeSpot());
        Input::QueueMouseButton(0, true);
        Frames(1);
        Input::QueueMouseButton(0, false);
        Frames(1);
    }
    if (!simulation) {
        return {};
    }
    // The turn ends when the loop has seen everything rest and switched the slingshot off.
    WaitFor(kMaxTurnFrames, [&] {
        return (GameManager::CurrentGameState == GameState::BirdMovingToSlingshot && !sling.enabled()) ||
               GameManager::CurrentGameState == GameState::Won || GameManager::CurrentGameState == GameState::Lost;
    });
    return Measure();
}

AutoPlayer::Outcome AutoPlayer::Measure() {
    Outcome o;
    for (GameObject* pig : GameObject::FindGameObjectsWithTag("Pig")) {
        ++o.pigsLeft;
        if (auto* h = pig->GetComponent<Health>()) {
            o.pigHealth += std::max(0.0f, h->StartHealth);
        }
    }
    o.bricksLeft = CountActive("Brick");
    return o;
}

}  // namespace krovnik
