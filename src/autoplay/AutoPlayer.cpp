#include "autoplay/AutoPlayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "gameplay/Bird.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Health.h"
#include "gameplay/SlingShot.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Http.h"
#include "platform/services/PlayerPrefs.h"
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

// The stored settings of a simulation: a copy, so that nothing it writes reaches the player's own. False when
// no copy can be made: the simulation must not run on the real settings then.
bool UseScratchSettings(Application& app) {
    PlayerPrefs::Close();
    std::string pattern = (std::filesystem::temp_directory_path() / "krovnik-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    std::filesystem::path scratch(pattern);
    std::error_code ec;
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::path from = app.options().dataDir / (std::string("settings.db") + suffix);
        if (std::filesystem::exists(from, ec)) {
            std::filesystem::copy_file(from, scratch / from.filename(), ec);
        }
    }
    app.SetDataDir(scratch);
    return true;
}

}  // namespace

bool AutoPlayer::Outcome::operator<(const Outcome& o) const {
    return std::tie(pigsLeft, pigHealth, bricksLeft) < std::tie(o.pigsLeft, o.pigHealth, o.bricksLeft);
}

AutoPlayer::AutoPlayer(Application& app, Options options) : _app(app), _options(options) {
    // Its way through the menus goes through commands, so that a recording keeps it.
    if (!_app.commandHandler()) {
        GameCommands::Install(_app);
    }
    if (_options.jobs <= 0) {
        _options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
}

namespace {
// Thrown when --frames runs out, to leave the game exactly where it stands (for a screenshot).
struct FrameLimitReached {};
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

int AutoPlayer::Run() {
    try {
        return PlayAll();
    } catch (const FrameLimitReached&) {
        return 0;
    }
}

int AutoPlayer::PlayAll() {
    if (!SceneManager::LoadSceneNow("Game")) {
        return 2;
    }
    Frames(2);  // Starts run: the views, the pools and the level list stand
    if (!LevelManager::Instance || !GameController::Instance) {
        std::fprintf(stderr, "autoplay: the game scene has no level manager or game controller\n");
        return 2;
    }
    std::vector<int> levels;
    if (_options.level) {
        levels.push_back(*_options.level);
    } else {
        // Every level the scene holds, in number order (episodes may leave gaps: 1-16, then 29-).
        for (platform::GameObject* level : LevelManager::Instance->levels()) {
            if (int n = ParseLevelName(level->name()); n > 0) {
                levels.push_back(n);
            }
        }
        std::sort(levels.begin(), levels.end());
    }
    int status = 0;
    bool first = true;
    int episode = 0;
    for (int n : levels) {
        // Through the menus as a player goes: the episode's map, the level's button, the confirmation panel.
        int e = (n - 1) / LevelManager::EpisodeLevels + 1;
        if (!first) {
            _app.RunCommand("next-level");
        }
        if (e != episode) {
            if (!first) {
                _app.RunCommand("hide-levels");
            }
            _app.RunCommand("play-episode " + std::to_string(e));
            episode = e;
        }
        first = false;
        Frames(1);
        try {
            _app.RunCommand("select-level " + std::to_string(n));
            _app.RunCommand("play-level");
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "autoplay: level %d cannot be opened: %s\n", n, ex.what());
            return 2;
        }
        if (!PlayLevel(n)) {
            status = 1;
        }
    }
    return status;
}

bool AutoPlayer::PlayLevel(int level) {
    auto* gm = FindComponent<GameManager>();
    double start = Time::time();
    int given = BirdManager::GetLevelBirdCount(gm->GetCurrentLevel());
    int guard = 0;
    const int maxFrames = 60 * 60 * std::max(1, given);
    while (GameManager::CurrentGameState != GameState::Won && GameManager::CurrentGameState != GameState::Lost &&
           guard < maxFrames) {
        if (AdSdk::isShowing()) {
            // The player closes the advert that a finished level brought up.
            _app.RunCommand("close-advert");
            Frames(1);
            ++guard;
            continue;
        }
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
        bool tapKind = bird->Type == BirdType::SpeedUp || bird->Type == BirdType::Cluster;
        PlayShot(ChooseShot(tapKind), false);
        guard += 10;
    }
    double seconds = Time::time() - start;
    bool won = GameManager::CurrentGameState == GameState::Won;
    std::printf("level %d: %s birds=%d/%d pigs_left=%d game_time=%.2f\n", level, won ? "Won" : "Lost",
                gm->currentBirdIndex() + 1, given, CountActive("Pig"), seconds);
    std::fflush(stdout);
    Frames(1);  // the controller shows the result
    return won;
}

std::vector<AutoPlayer::Shot> AutoPlayer::Candidates(bool tapKind) const {
    std::vector<Shot> shots;
    float maxPull = SlingShot::Instance->MaxPull;
    // Pulls down and to the left throw up and to the right; a few pulls upward throw flat and low.
    for (float distance : {maxPull * 0.8f, maxPull}) {
        for (int deg = 150; deg <= 265; deg += 5) {
            float a = static_cast<float>(deg) * Mathf::Deg2Rad;
            shots.push_back({{std::cos(a) * distance, std::sin(a) * distance}, tapKind ? 30 : -1});
        }
    }
    return shots;
}

AutoPlayer::Shot AutoPlayer::ChooseShot(bool tapKind) {
    std::vector<Shot> shots = Candidates(tapKind);
    std::vector<Outcome> outcomes = Simulate(shots);
    std::vector<std::size_t> order(shots.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return outcomes[a] < outcomes[b]; });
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
    // The children get their own settings connection; so does the parent, afterwards.
    PlayerPrefs::Close();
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
    struct Child {
        pid_t pid;
        int fd;
        std::size_t index;
    };
    std::vector<Child> running;
    auto reap = [&](Child c) {
        Outcome o;
        std::size_t got = 0;
        auto* bytes = reinterpret_cast<char*>(&o);
        while (got < sizeof o) {
            ssize_t n = read(c.fd, bytes + got, sizeof o - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        close(c.fd);
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (got == sizeof o && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            outcomes[c.index] = o;
        }
    };
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (static_cast<int>(running.size()) >= jobs) {
            reap(running.front());
            running.erase(running.begin());
        }
        int fds[2];
        if (pipe(fds) != 0) {
            continue;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            _simulating = true;
            // The copy must not touch the parent's web requests or stored settings.
            _app.engine().RemoveSystem(&Http::FrameSystem());
            if (!UseScratchSettings(_app)) {
                _exit(1);
            }
            Outcome o = PlayShot(shots[i], true);
            PlayerPrefs::Close();
            std::error_code ec;
            std::filesystem::remove_all(_app.options().dataDir, ec);
            ssize_t written = write(fds[1], &o, sizeof o);
            _exit(written == static_cast<ssize_t>(sizeof o) ? 0 : 1);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            continue;
        }
        running.push_back({pid, fds[0], i});
    }
    for (Child& c : running) {
        reap(c);
    }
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
