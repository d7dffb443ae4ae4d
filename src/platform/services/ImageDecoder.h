#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/DecodedImage.h"

namespace krovnik::platform {

// Decodes pictures on worker threads, so that a frame never waits for one: game pictures ahead of the level
// that shows them, downloaded icons as they arrive. The result is taken on the main thread.
class ImageDecoder {
public:
    struct Decoded {
        std::unique_ptr<DecodedImage> image;  // null when it failed
        std::string error;
    };
    struct Job;

    // A decode asked for. Dropping every ticket of a decode that has not started yet cancels it.
    class Ticket {
    public:
        Ticket() = default;
        bool valid() const { return _job != nullptr; }
        // Whether Take() would return at once.
        bool ready() const;
        // The result, once; waits for a worker that has started on it, or decodes here when none has.
        // The ticket is empty afterwards.
        Decoded Take();

    private:
        friend class ImageDecoder;
        explicit Ticket(std::shared_ptr<Job> job) : _job(std::move(job)) {}
        std::shared_ptr<Job> _job;
    };

    // False where no worker thread could start (a browser without threads): tickets are then never ready
    // before they are taken, and Take decodes on the caller's thread.
    static bool HasWorkers();

    // A picture file (DecodedImage::DecodeFile).
    static Ticket Decode(std::filesystem::path file);
    // Encoded bytes in memory (DecodedImage::Decode with `maxSide`).
    static Ticket Decode(std::vector<std::uint8_t> bytes, std::uint32_t maxSide = DecodedImage::kMaxSide);

private:
    static Ticket Queue(std::function<Decoded()> work);
};

}  // namespace krovnik::platform
