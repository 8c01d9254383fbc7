#include "platform/files/image_request.h"

#include <gtest/gtest.h>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/tasks/task_scheduler.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

// The clock is set before the tasks resume, so whatever runs in this frame sees its number and
// time. Frame 1 passes 1 / 60.0, about 0.0167.
void runFrame(TaskScheduler& tasks, long long frame) {
    tasks.setClock(frame, frame / 60.0, 0);
    tasks.resumeFrameTasks();
}

}  // namespace

TEST(ImageRequest, LoadsOnALaterFrameOrFailsCleanly) {
    testing_support::TempDir dir;
    Image picture(3, 2);
    // (2, 1) is the last pixel of a 3 x 2 picture, so a swapped axis or a wrong row length in the
    // round trip would lose it.
    picture.at(2, 1)[0] = 255;
    picture.at(2, 1)[3] = 255;
    ASSERT_TRUE(writeFile(dir.file("p.png"), *encodePng(picture)));
    testing_support::writeFileBytes(dir.path() / "bad.png", "not a picture");

    TaskScheduler tasks;
    auto good = makeImageRequest("file://" + dir.file("p.png"));
    auto bad = makeImageRequest("file://" + dir.file("bad.png"));
    auto missing = makeImageRequest("file://" + dir.file("none.png"));
    TaskHandle waiting = tasks.start(loadImageTask(good));
    tasks.start(loadImageTask(bad));
    tasks.start(loadImageTask(missing));
    // Starting the task must not finish the load; the result is due only once a frame has run.
    EXPECT_FALSE(good->done);
    runFrame(tasks, 1);
    EXPECT_TRUE(waiting.done());
    ASSERT_TRUE(good->image);
    EXPECT_EQ(good->image->width, 3);
    EXPECT_EQ(good->image->at(2, 1)[0], 255);
    EXPECT_TRUE(bad->failed());
    EXPECT_FALSE(bad->error.empty());
    EXPECT_TRUE(missing->failed());
}

TEST(ImageRequest, AnImageBeyondTheLimitsFailsFromItsHeader) {
    // A 322-byte PNG that claims 16384 x 16384: refused as too large, not as broken data.
    auto request = makeImageRequest("file://" + std::string(GESSO_TEST_SOURCE_DIR) +
                                    "/platform/codecs/data/claims-16384-square.png");
    request->limits = {8192, 16777216};
    auto fitting = makeImageRequest("file://" + std::string(GESSO_TEST_SOURCE_DIR) + "/platform/codecs/data/grey8.png");
    // Limits of 3 and 6 still let this picture load, so the refusal of the other request comes
    // from its claimed size and not from having limits set.
    fitting->limits = {3, 6};
    TaskScheduler tasks;
    tasks.start(loadImageTask(request));
    tasks.start(loadImageTask(fitting));
    runFrame(tasks, 1);
    EXPECT_TRUE(request->failed());
    EXPECT_TRUE(request->tooLarge);
    EXPECT_NE(request->error.find("16384 x 16384"), std::string::npos) << request->error;
    ASSERT_TRUE(fitting->image) << fitting->error;
    EXPECT_FALSE(fitting->tooLarge);
}
