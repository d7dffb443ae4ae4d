#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace krovnik::platform {
class Application;
struct AppOptions;
}  // namespace krovnik::platform

namespace krovnik {

class InputRecorder;
class InputReplayer;
class SessionTrace;
class LevelResults;

// The krovnik options --record FILE, --replay FILE and --trace FILE, from the command line to the running
// application. Keep it alive longer than the application.
class SessionFiles {
public:
    SessionFiles();
    ~SessionFiles();

    void AddOptions(CLI::App& cli);
    // Before the application is made: a replay is read (a bad file gets its message on stderr) and sets the
    // seed and the first scene. `startsLevel`: --level or --autoplay, which a replay cannot take. Returns 0, or
    // the exit status 2.
    int Prepare(platform::AppOptions& options, bool startsLevel);
    // Once the application stands: the game's commands are installed, the files opened, a replay attached.
    int Start(platform::Application& app);
    // Opens level N at once through a command, so that a recording keeps it.
    static void OpenLevel(platform::Application& app, int level);
    // Closes the files; 2 when one could not be written completely, else `status`.
    int Finish(int status);

private:
    std::string _record;
    std::string _replay;
    std::string _trace;
    std::unique_ptr<InputRecorder> _recorder;
    std::unique_ptr<InputReplayer> _replayer;
    std::unique_ptr<SessionTrace> _traceWriter;
    std::unique_ptr<LevelResults> _results;
    platform::Application* _app = nullptr;
};

}  // namespace krovnik
