#pragma once
// The exception family of the class library: every error that abandons an event derives from
// Exception and carries the message the default error box shows.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole message: a zero byte of a host's text and what follows it included, where
    // what() ends at the first zero byte.
    std::string Message() const { return message_; }

private:
    std::string message_;
};

// Index or value outside its declared range.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

// Arithmetic result outside the 32-bit integer range.
class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

// A text that is not a number where a number is required.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// File could not be read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A picture file missing, unreadable or of an unknown format.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Socket errors: an attempt that cannot start, a read buffer filled without a line end.
class ESockError : public Exception {
public:
    using Exception::Exception;
};

// HTTP component errors that stop a transfer (connection failed, host not found).
class EHTTPError : public Exception {
public:
    using Exception::Exception;
};

// The class library's silent exception: it abandons the event in progress like any other, and
// the default error box does not show it (an HTTP transfer ended because the program quits).
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};
