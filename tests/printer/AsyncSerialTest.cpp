/*
 * Drives the serial classes through a pseudo-terminal, with PtyPeer playing the device at the
 * other end. Bytes the peer writes arrive in OnReceived on the port's I/O thread, where
 * RecordingSerial stores them under a mutex and wakes the waiting test. State changes without such
 * a signal, such as a hang-up, are polled with Eventually. The tests cover delivery and order,
 * failures while opening, and closing from either thread or by destruction.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/system/system_error.hpp>

#include "PtyPeer.h"
#include "printer/BaudRate.h"
#include "printer/AsyncSerial.h"
#include "printer/BufferedAsyncSerial.h"

namespace {

// Keeps every chunk it receives.
class RecordingSerial : public AsyncSerial {
public:
    // Must close here: the I/O thread calls OnReceived, which uses the members below, and those
    // are destroyed before the base destructor runs.
    ~RecordingSerial() override { CloseQuietly(); }

    // The count is a running total since construction, so bytes that came before the call count
    // too. Returns false if the total is still short at the timeout.
    bool WaitForBytes(std::size_t count, int timeoutMs) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return received_.size() >= count; });
    }
    std::string Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    std::vector<std::size_t> ChunkSizes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return chunks_;
    }

protected:
    // Text and chunk size are added under one lock, so they agree. The lock ends before the
    // notification, so that a woken waiter need not block on it.
    void OnReceived(const char* bytes, std::size_t count) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.append(bytes, count);
            chunks_.push_back(count);
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string received_;
    std::vector<std::size_t> chunks_;
};

// Closes itself from its own I/O thread when it sees "bye".
class SelfClosingSerial : public RecordingSerial {
protected:
    // Stores the chunk first, then searches the whole text, so a "bye" split over two chunks is
    // still found.
    void OnReceived(const char* bytes, std::size_t count) override {
        RecordingSerial::OnReceived(bytes, count);
        if (Received().find("bye") != std::string::npos) Close();
    }
};

// Tests the predicate before the deadline, so a condition that already holds returns true without
// sleeping.
template <typename Predicate>
bool Eventually(Predicate predicate, int timeoutMs = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(AsyncSerial, WritesReachTheDeviceAndRepliesReachOnReceived) {
    PtyPeer peer;
    RecordingSerial serial;
    serial.Open(peer.SlavePath(), 115200);
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_FALSE(serial.HasError());

    serial.Write("M105\n");
    EXPECT_EQ(peer.Read(5, 3000), "M105\n");

    peer.Write("ok T:20.0\n");
    ASSERT_TRUE(serial.WaitForBytes(10, 3000));
    EXPECT_EQ(serial.Received(), "ok T:20.0\n");

    serial.Close();
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_FALSE(serial.HasError());
}

TEST(AsyncSerial, ReadsComeInChunksOfAtMost512Bytes) {
    PtyPeer peer;
    RecordingSerial serial;
    serial.Open(peer.SlavePath(), 115200);
    std::string data;
    // The repeating alphabet shows lost or swapped bytes. At 512 bytes a read, 3000 bytes need at
    // least six chunks.
    for (int i = 0; i < 3000; ++i) data += static_cast<char>('a' + i % 26);
    peer.Write(data);
    ASSERT_TRUE(serial.WaitForBytes(data.size(), 5000));
    EXPECT_EQ(serial.Received(), data);
    for (std::size_t size : serial.ChunkSizes()) {
        EXPECT_GE(size, 1u);
        EXPECT_LE(size, AsyncSerial::ReadBufferSize);
    }
}

TEST(AsyncSerial, WritesFromTwoThreadsArriveWholeAndInCallOrder) {
    PtyPeer peer;
    RecordingSerial serial;
    serial.Open(peer.SlavePath(), 115200);
    const int perThread = 400;
    auto writer = [&](char tag) {
        for (int i = 0; i < perThread; ++i) serial.Write(std::string(1, tag) + std::to_string(i) + ";");
    };
    std::size_t expected = 0;
    // Each message is a tag, the digits and a semicolon: "a17;" has 4 bytes, counted twice for the
    // two writers. For 400 messages each, the sum is 2 * (30 + 360 + 1500) = 3780.
    for (int i = 0; i < perThread; ++i) expected += 2 * (std::to_string(i).size() + 2);
    std::thread first(writer, 'a');
    std::thread second(writer, 'b');
    first.join();
    second.join();
    std::string got = peer.Read(expected, 5000);
    ASSERT_EQ(got.size(), expected);

    int nextA = 0, nextB = 0;
    std::string::size_type at = 0;
    // The threads may interleave freely, as in "a0;b0;a1;", but each tag's numbers must run 0, 1,
    // 2 without a gap.
    while (at < got.size()) {
        std::string::size_type end = got.find(';', at);
        ASSERT_NE(end, std::string::npos);
        std::string piece = got.substr(at, end - at);
        int& next = piece[0] == 'a' ? nextA : nextB;
        ASSERT_TRUE(piece[0] == 'a' || piece[0] == 'b') << piece;
        EXPECT_EQ(piece.substr(1), std::to_string(next)) << "out of order or cut";
        ++next;
        at = end + 1;
    }
    EXPECT_EQ(nextA, perThread);
    EXPECT_EQ(nextB, perThread);
}

TEST(AsyncSerial, WriteOnAPortNeverOpenedKeepsTheBytesAndReportsNothing) {
    RecordingSerial serial;
    serial.Write("M105\n");
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_FALSE(serial.HasError());
    EXPECT_NO_THROW(serial.Close());
}

TEST(AsyncSerial, OpenOfAMissingDeviceThrowsAndLeavesTheErrorFlag) {
    RecordingSerial serial;
    EXPECT_THROW(serial.Open("/dev/vexilo-no-such-device", 115200), boost::system::system_error);
    EXPECT_TRUE(serial.HasError());
    EXPECT_FALSE(serial.IsOpen());
    // The error flag is set but no device is open, and Close does not throw. With a device open,
    // as in the next test, it does.
    EXPECT_NO_THROW(serial.Close());
}

TEST(AsyncSerial, FailingBaudRateLeavesTheDeviceOpenAndCloseReportsTheError) {
    PtyPeer peer;
    RecordingSerial serial;
    // Every integer rate but 0, which would hang the line up, is taken.
    EXPECT_THROW(serial.Open(peer.SlavePath(), 0), boost::system::system_error);
    // The rate is refused after the device has been opened, so a caller that catches the exception
    // still has a port to close.
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_TRUE(serial.HasError());
    try {
        serial.Close();
        ADD_FAILURE() << "Close did not report the error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error while closing the device");
    }
}

TEST(AsyncSerial, HangUpSetsTheErrorFlagAndClosesThePort) {
    PtyPeer peer;
    RecordingSerial serial;
    serial.Open(peer.SlavePath(), 115200);
    peer.HangUp();
    // The hang-up is noticed on another thread, so the flag and the closed state are each waited
    // for instead of read once.
    EXPECT_TRUE(Eventually([&] { return serial.HasError(); }));
    EXPECT_TRUE(Eventually([&] { return !serial.IsOpen(); }));
    EXPECT_NO_THROW(serial.Close());
    serial.Write("after the hang-up\n");  // queued, sent nowhere
}

TEST(AsyncSerial, CloseFromItsOwnThreadDoesNotWaitForItself) {
    PtyPeer peer;
    SelfClosingSerial serial;
    serial.Open(peer.SlavePath(), 115200);
    peer.Write("bye\n");
    // Close runs inside OnReceived here; waiting for the I/O thread to end would make that thread
    // wait for itself.
    EXPECT_TRUE(Eventually([&] { return !serial.IsOpen(); }));
    EXPECT_FALSE(serial.HasError());
    EXPECT_NO_THROW(serial.Close());
}

TEST(AsyncSerial, ReopenAfterCloseWorks) {
    PtyPeer peer;
    RecordingSerial serial;
    serial.Open(peer.SlavePath(), 115200);
    serial.Open(peer.SlavePath(), 57600);  // closes first
    serial.Write("again\n");
    EXPECT_EQ(peer.Read(6, 3000), "again\n");
}

TEST(BufferedAsyncSerial, DestroyedWhileOpenClosesQuietly) {
    PtyPeer peer;
    auto serial = std::make_unique<BufferedAsyncSerial>();
    serial->Open(peer.SlavePath(), 115200);
    peer.Write("ok\n");
    serial->Write("M105\n");
    EXPECT_EQ(peer.Read(5, 3000), "M105\n");
    // No Close comes first, so the destructor must end the I/O itself; an exception leaving it
    // would terminate the test program.
    serial.reset();
}

}  // namespace

// Printers run at 250000 and faster, rates the standard constants lack.
TEST(AsyncSerial, OpensAtAnyIntegerBaudRate) {
    for (unsigned rate : {9600u, 115200u, 250000u, 500000u, 1000000u, 12345u}) {
        // A new terminal for each rate, so a setting left from the previous round cannot pass the
        // check.
        PtyPeer peer;
        RecordingSerial serial;
        ASSERT_NO_THROW(serial.Open(peer.SlavePath(), rate)) << rate;
        // Line settings belong to the terminal, not to one descriptor, so a second descriptor
        // reads the rate that Open set. The port must still be open at this point.
        int fd = ::open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(CurrentBaudRate(fd), rate);
        ::close(fd);
        serial.Write("M105\n");
        EXPECT_EQ(peer.Read(5, 3000), "M105\n") << rate;
        serial.Close();
    }
}
