#pragma once

namespace krovnik::platform {

// Something a routine can wait for (a web request, a load): it is polled once per frame until done.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

}  // namespace krovnik::platform
