/*
 * Provokes a GL error with an invalid capability and checks that the installed handler hears of it
 * once, before the next statement runs, and that glGetError still returns it.
 */
#include "platform/gpu/gl_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/strict_checks.h"
#include "platform/gpu/gl.h"
#include "tests/support/gpu_fixture.h"

using testing_support::GpuTest;

// A strict run hears of a GL error inside the call that caused it.
TEST_F(GpuTest, AGlErrorReachesTheErrorHandlerAtTheCall) {
    if (!platform::strictChecksRequested()) GTEST_SKIP() << "GL errors are only logged outside strict runs";
    std::vector<std::string> errors;
    platform::setGlErrorHandler([&](const std::string& message) { errors.push_back(message); });
    glEnable(0x1234);  // no such capability
    // Counted before the valid glDisable call, so the report cannot have come late.
    const std::size_t afterBadCall = errors.size();
    glDisable(GL_BLEND);
    // The handler holds a reference to the local vector, so it is removed before that vector goes
    // away.
    platform::setGlErrorHandler(nullptr);
    EXPECT_EQ(afterBadCall, 1u);
    EXPECT_EQ(errors.size(), 1u) << "a good call reports nothing";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "the error is still set as GL sets it";
}
