#include "platform/services/ImageDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include <SDL.h>

namespace krovnik::platform {

struct ImageDecoder::Job {
    enum class State { Queued, Running, Done };
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Queued;
    std::function<Decoded()> work;
    Decoded result;

    // Runs the work unless someone else has started it; true when this call ran it.
    bool Run() {
        {
            std::lock_guard lock(mutex);
            if (state != State::Queued) {
                return false;
            }
            state = State::Running;
        }
        Decoded d = work();
        {
            std::lock_guard lock(mutex);
            result = std::move(d);
            state = State::Done;
            work = nullptr;
        }
        done.notify_all();
        return true;
    }
};

namespace {

// A few threads that run decodes in the order asked.
class Workers {
public:
    Workers() {
        // At most two, which leaves the main thread and the drawing cores of their own on a small machine.
        const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 2u);
        try {
            for (unsigned i = 0; i < n; ++i) {
                _threads.emplace_back([this] {
                    Work();
                    SDL_TLSCleanup();  // the error texts SDL kept for this thread, which SDL did not start
                });
            }
        } catch (const std::system_error&) {
            // No threads here (a browser without them): every decode runs when its ticket is taken.
        }
    }
    ~Workers() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) {
            t.join();
        }
    }
    bool any() const { return !_threads.empty(); }
    void Add(std::shared_ptr<ImageDecoder::Job> job) {
        {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(job));
        }
        _wake.notify_one();
    }

private:
    void Work() {
        for (;;) {
            std::shared_ptr<ImageDecoder::Job> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
                if (_stop) {
                    return;  // what is still queued is decoded by whoever takes it
                }
                job = std::move(_queue.front());
                _queue.pop_front();
            }
            if (job.use_count() > 1) {  // else every ticket was dropped
                job->Run();
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<ImageDecoder::Job>> _queue;
    std::vector<std::thread> _threads;
    bool _stop = false;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

}  // namespace

ImageDecoder::Ticket ImageDecoder::Queue(std::function<Decoded()> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    TheWorkers().Add(job);
    return Ticket(job);
}

bool ImageDecoder::HasWorkers() {
    return TheWorkers().any();
}

bool ImageDecoder::Ticket::ready() const {
    if (!_job) {
        return false;
    }
    std::lock_guard lock(_job->mutex);
    return _job->state == Job::State::Done;
}

ImageDecoder::Decoded ImageDecoder::Ticket::Take() {
    std::shared_ptr<Job> job = std::move(_job);
    if (!job) {
        return {nullptr, "nothing was asked"};
    }
    job->Run();
    std::unique_lock lock(job->mutex);
    job->done.wait(lock, [&] { return job->state == Job::State::Done; });
    return std::move(job->result);
}

ImageDecoder::Ticket ImageDecoder::Decode(std::filesystem::path file) {
    return Queue([file = std::move(file)] {
        Decoded d;
        d.image = DecodedImage::DecodeFile(file, d.error);
        return d;
    });
}

ImageDecoder::Ticket ImageDecoder::Decode(std::vector<std::uint8_t> bytes, std::uint32_t maxSide) {
    return Queue([bytes = std::move(bytes), maxSide] {
        Decoded d;
        d.image = DecodedImage::Decode(bytes.data(), bytes.size(), d.error, maxSide);
        return d;
    });
}

}  // namespace krovnik::platform
