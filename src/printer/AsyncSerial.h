#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/serial_port.hpp>
#include <boost/system/error_code.hpp>

// One serial port with a background thread that runs all its I/O.  The port
// always keeps one read of up to 512 bytes outstanding and hands every chunk
// to OnReceived on that thread; Write queues bytes from any thread, and all
// bytes queued while a write is in flight go out in the next single write.
class AsyncSerial {
public:
    using Parity = boost::asio::serial_port_base::parity;
    using CharacterSize = boost::asio::serial_port_base::character_size;
    using FlowControl = boost::asio::serial_port_base::flow_control;
    using StopBits = boost::asio::serial_port_base::stop_bits;

    static constexpr std::size_t ReadBufferSize = 512;

    AsyncSerial();
    virtual ~AsyncSerial() = 0;
    AsyncSerial(const AsyncSerial&) = delete;
    AsyncSerial& operator=(const AsyncSerial&) = delete;

    // Opens the device and applies baud rate (any integer rate the device
    // takes), parity, character size, flow control and stop bits in this order.  Throws boost::system::system_error
    // with the system's text on failure; the error flag then stays set.
    void Open(const std::string& device, unsigned baudRate,
              Parity parity = Parity(Parity::none),
              CharacterSize characterSize = CharacterSize(8),
              FlowControl flowControl = FlowControl(FlowControl::none),
              StopBits stopBits = StopBits(StopBits::one));

    bool IsOpen() const;
    bool HasError() const;

    // Queues the bytes and returns at once; callable from any thread,
    // OnReceived included.  A closed port keeps them and sends nothing.
    void Write(const std::string& text);
    void Write(const char* bytes, std::size_t count);

    // Stops the port and waits for its thread; throws std::runtime_error
    // "Error while closing the device" when the error flag is set.  Called
    // from the port's own thread it only starts the close and returns.
    void Close();

protected:
    // Runs on the background thread for every completed read (count >= 1);
    // the bytes are valid only during the call.
    virtual void OnReceived(const char* bytes, std::size_t count);

    // Close, ignoring any failure: for destructors, so that no read reaches
    // OnReceived of a part already destroyed.
    void CloseQuietly() noexcept;

private:
    void SetBaudRate(unsigned baudRate);
    void StartRead();
    void ReadDone(const boost::system::error_code& error, std::size_t count);
    void SendStep();
    void StartWrite();
    void WriteDone(const boost::system::error_code& error);
    void CloseStep();
    void JoinThread();

    boost::asio::io_context io_;
    boost::asio::serial_port port_;
    std::thread thread_;
    std::atomic<std::thread::id> ioThreadId_{};
    std::atomic<bool> error_{false};
    // Mirrors whether port_ holds a handle, so other threads may ask.
    std::atomic<bool> open_{false};

    std::mutex writeQueueMutex_;
    std::vector<char> writeQueue_;
    std::unique_ptr<char[]> writeBuffer_;  // the write in flight (I/O thread only)
    std::size_t writeBufferSize_ = 0;

    char readBuffer_[ReadBufferSize];
};
