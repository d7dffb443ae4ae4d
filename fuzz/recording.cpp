// Recordings: every file is read or refused with one message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "session/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto recording = krovnik::InputRecording::Parse(krovnik::fuzz::Text(data, size), "fuzzed.jsonl", error);
    if (recording.has_value() == !error.empty()) {
        __builtin_trap();  // a recording or a message, never both or neither
    }
    return 0;
}
