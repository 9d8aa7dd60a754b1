#pragma once

#include <mutex>
#include <vector>

#include "printer/AsyncSerial.h"

// The serial port as the printer connection uses it.  It keeps a byte queue
// and a lock of its own that the program does not use today; received bytes
// still reach OnReceived.
class BufferedAsyncSerial : public AsyncSerial {
public:
    BufferedAsyncSerial() = default;
    ~BufferedAsyncSerial() override;

private:
    std::mutex readQueueMutex_;
    std::vector<char> readQueue_;
};
