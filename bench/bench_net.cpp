#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/services/Http.h"
#include "platform/services/Json.h"

using namespace krovnik::platform;

namespace {

const std::string kReply =
    R"({"name":"Pig Rush","icon_url":"https://studio.example/icons/pig-rush.png","package_id":"com.krovnik.pigrush",)"
    R"("extra":{"rank":[1,2,3],"rating":4.5,"new":true}})";

void BM_JsonParseBannerReply(benchmark::State& state) {
    for (auto _ : state) {
        JsonResult r = Json::Parse(kReply);
        benchmark::DoNotOptimize(r.value.Find("name"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kReply.size()));
}
BENCHMARK(BM_JsonParseBannerReply);

// What a reply at a body cap (KiB, second argument) costs the frame that reads it: as one long name (0) or as an
// extra member of many small numbers (1), the costlier shape to hold. The banner caps its reply at 16 KiB.
void BM_JsonParseLargestBannerReply(benchmark::State& state) {
    const auto kCap = static_cast<std::size_t>(state.range(1)) * 1024;
    std::string reply = R"({"icon_url":"https://studio.example/i.png","package_id":"p","name":")";
    if (state.range(0) == 0) {
        reply.append(kCap - reply.size() - 2, 'w');
        reply += "\"}";
    } else {
        reply += "Pig Rush\",\"extra\":[0";
        while (reply.size() + 2 < kCap) {
            reply += ",0";
        }
        reply += "]}";
    }
    for (auto _ : state) {
        JsonResult r = Json::Parse(reply);
        benchmark::DoNotOptimize(r.value.Find("name"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_JsonParseLargestBannerReply)->ArgsProduct({{0, 1}, {16, 1024}})->Unit(benchmark::kMillisecond);

// What every frame pays for web requests when none is in flight.
void BM_HttpPollIdle(benchmark::State& state) {
    for (auto _ : state) {
        Http::Poll();
    }
}
BENCHMARK(BM_HttpPollIdle);

// One GET over loopback to a local server, polled as the frame loop would.
void BM_HttpLoopbackGet(benchmark::State& state) {
    httplib::Server server;
    server.Get("/banner",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(kReply, "application/json"); });
    // A fresh connection per request: cpp-httplib answers on a reused connection some 28 ms late, which would hide
    // the client's own cost.
    server.set_keep_alive_max_count(1);
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/banner";
    std::int64_t polls = 0;
    for (auto _ : state) {
        HttpRequest r = HttpRequest::Get(url);
        while (!r.IsDone()) {
            Http::Poll();
            Http::Wait(5);
            ++polls;
        }
        benchmark::DoNotOptimize(r.text().size());
    }
    state.counters["polls"] = benchmark::Counter(static_cast<double>(polls), benchmark::Counter::kAvgIterations);
    server.stop();
    thread.join();
}
BENCHMARK(BM_HttpLoopbackGet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
