#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services/Os.h"

namespace krovnik::platform {

// An Os backend for tests: it records what the game hands to the operating system and starts nothing.
// It installs itself while it lives.
class RecordingOs final : public OsBackend {
public:
    struct Record {
        enum class Kind { OpenAddress, ShareSheet, RatingPrompt };
        Kind kind;
        std::string text;  // the address, or the share text
        std::optional<Vector2> anchor;
    };

    RecordingOs() : _previous(&Os::backend()) { Os::SetBackend(this); }
    ~RecordingOs() override { Os::SetBackend(_previous); }
    RecordingOs(const RecordingOs&) = delete;
    RecordingOs& operator=(const RecordingOs&) = delete;

    bool OpenAddress(const std::string& address) override {
        records.push_back({Record::Kind::OpenAddress, address, std::nullopt});
        return openSucceeds;
    }
    void ShowShareSheet(const ShareSheet& sheet) override {
        records.push_back({Record::Kind::ShareSheet, sheet.text, sheet.anchor});
    }
    void ShowRatingPrompt() override { records.push_back({Record::Kind::RatingPrompt, {}, std::nullopt}); }
    std::string ClipboardText() override { return clipboard; }

    std::vector<std::string> Addresses() const {
        std::vector<std::string> out;
        for (const Record& r : records) {
            if (r.kind == Record::Kind::OpenAddress) {
                out.push_back(r.text);
            }
        }
        return out;
    }

    std::vector<Record> records;
    bool openSucceeds = true;  // what OpenAddress answers
    std::string clipboard;     // what ClipboardText answers

private:
    OsBackend* _previous;
};

}  // namespace krovnik::platform
