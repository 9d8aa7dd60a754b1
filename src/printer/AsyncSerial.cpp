/*
 * Runs one serial port on an io_context that a background thread drives. Open sets the port up,
 * queues the first read and then starts the thread; each good read starts the next, so the loop
 * has work while the port is open. Write and Close only post steps to that thread, which keeps
 * sends, reads and the close from overlapping. The write queue crosses threads under its mutex,
 * the flags and the thread id as atomics. Once the port is closed its pending read is cancelled,
 * the loop runs out of work and the thread can be joined.
 */
#include "printer/AsyncSerial.h"

#include <cstring>
#include <stdexcept>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "printer/BaudRate.h"

AsyncSerial::AsyncSerial() : port_(io_) {}

AsyncSerial::~AsyncSerial() { CloseQuietly(); }

void AsyncSerial::Open(const std::string& device, unsigned baudRate, Parity parity,
                       CharacterSize characterSize, FlowControl flowControl, StopBits stopBits) {
    if (IsOpen()) Close();
    // A close made on the I/O thread leaves that thread ended but not joined, and assigning to a
    // joinable std::thread would terminate the program.
    JoinThread();
    error_ = true;
    port_.open(device);
    open_ = true;
    SetBaudRate(baudRate);
    port_.set_option(parity);
    port_.set_option(characterSize);
    port_.set_option(flowControl);
    port_.set_option(stopBits);
    // An io_context that ran out of work stays stopped; without the restart the next run() would
    // return at once.
    io_.restart();
    // Queued before the thread starts, since run() returns at once when there is nothing to do.
    StartRead();
    thread_ = std::thread([this] {
        ioThreadId_ = std::this_thread::get_id();
        io_.run();
    });
    error_ = false;
}

// The library knows the standard rates only; printers often run at 250000
// or faster, which the kernel takes as a rate of its own.
void AsyncSerial::SetBaudRate(unsigned baudRate) {
    // Rate 0 would hang the line up.
    if (baudRate == 0)
        throw boost::system::system_error(boost::asio::error::invalid_argument, "set_option");
    boost::system::error_code error;
    // The error code form keeps a refused rate from throwing, so that 250000 can go on to
    // SetAnyBaudRate while 115200 is done here.
    port_.set_option(boost::asio::serial_port_base::baud_rate(baudRate), error);
    if (!error) return;
    if (error != boost::asio::error::invalid_argument) throw boost::system::system_error(error, "set_option");
    int failure = SetAnyBaudRate(port_.native_handle(), baudRate);
    if (failure != 0)
        throw boost::system::system_error(boost::system::error_code(failure, boost::system::system_category()),
                                          "set_option");
}

bool AsyncSerial::IsOpen() const { return open_; }

bool AsyncSerial::HasError() const { return error_; }

void AsyncSerial::Write(const std::string& text) { Write(text.data(), text.size()); }

void AsyncSerial::Write(const char* bytes, std::size_t count) {
    {
        std::lock_guard<std::mutex> lock(writeQueueMutex_);
        writeQueue_.insert(writeQueue_.end(), bytes, bytes + count);
    }
    boost::asio::post(io_, [this] { SendStep(); });
}

void AsyncSerial::Close() {
    if (!IsOpen()) {
        JoinThread();
        return;
    }
    boost::asio::post(io_, [this] { CloseStep(); });
    // The I/O thread cannot wait for itself: the posted step runs after the current handler has
    // returned.
    if (ioThreadId_.load() == std::this_thread::get_id()) return;
    JoinThread();
    if (error_) throw std::runtime_error("Error while closing the device");
}

void AsyncSerial::CloseQuietly() noexcept {
    try {
        Close();
    } catch (...) {
    }
}

void AsyncSerial::OnReceived(const char*, std::size_t) {}

void AsyncSerial::JoinThread() {
    if (ioThreadId_.load() == std::this_thread::get_id()) return;
    if (thread_.joinable()) thread_.join();
}

void AsyncSerial::StartRead() {
    port_.async_read_some(boost::asio::buffer(readBuffer_, ReadBufferSize),
                          [this](const boost::system::error_code& error, std::size_t count) {
                              ReadDone(error, count);
                          });
}

void AsyncSerial::ReadDone(const boost::system::error_code& error, std::size_t count) {
    if (!error) {
        if (count > 0) OnReceived(readBuffer_, count);
        StartRead();
        return;
    }
    if (!port_.is_open()) return;  // cancelled by the close step
    // A failed read on a port still open, such as an unplugged device, ends the connection: no
    // further read is started.
    CloseStep();
    error_ = true;
}

void AsyncSerial::SendStep() {
    // A buffer that is set means a write is in flight, and a second async_write could mix its
    // bytes in. The queued bytes are not lost: WriteDone calls StartWrite, which takes them.
    if (writeBuffer_) return;
    StartWrite();
}

// Moves the whole queue into a new write buffer and writes it; with an empty
// queue no write is in flight afterwards.
void AsyncSerial::StartWrite() {
    {
        std::lock_guard<std::mutex> lock(writeQueueMutex_);
        if (writeQueue_.empty()) {
            writeBuffer_.reset();
            writeBufferSize_ = 0;
            return;
        }
        writeBufferSize_ = writeQueue_.size();
        // The bytes must stay in place until the write completes, while the queue may grow and
        // move meanwhile.
        writeBuffer_.reset(new char[writeBufferSize_]);
        std::memcpy(writeBuffer_.get(), writeQueue_.data(), writeBufferSize_);
        writeQueue_.clear();
    }
    boost::asio::async_write(port_, boost::asio::buffer(writeBuffer_.get(), writeBufferSize_),
                             [this](const boost::system::error_code& error, std::size_t) {
                                 WriteDone(error);
                             });
}

void AsyncSerial::WriteDone(const boost::system::error_code& error) {
    if (error) {
        writeBuffer_.reset();
        writeBufferSize_ = 0;
        error_ = true;
        CloseStep();
        return;
    }
    StartWrite();
}

void AsyncSerial::CloseStep() {
    if (!port_.is_open()) return;
    boost::system::error_code error;
    port_.close(error);
    open_ = false;
    if (error) error_ = true;
}
