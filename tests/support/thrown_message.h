#pragma once

// "Throws this exception with this message", written once for every test.

#include <gtest/gtest.h>

#include <string>

namespace txrv::testing {

// The message of the exception of type E that f throws; a failure of the test, and "", when f
// throws none (an exception of another type goes on up and fails the test with its message).
template <class E, class F>
std::string ThrownMessage(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception was thrown";
    return {};
}

}  // namespace txrv::testing

// Expects statement to throw an exception of type E whose what() is message.
#define EXPECT_THROW_MSG(statement, E, message) \
    EXPECT_EQ(::txrv::testing::ThrownMessage<E>([&] { statement; }), std::string(message))
