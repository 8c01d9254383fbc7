/*
 * Watches the painting for finished strokes and turns every few of them into a numbered PNG. On
 * each frame step the component compares the canvas's stroke count with the last one seen; when a
 * picture is due, a task has the canvas render its export and waits for it across frames. The
 * finished image then moves into a locked queue, which a single worker thread encodes and saves in
 * order. Destroying the component blocks until that queue has been emptied.
 */
#include "app/timelapse.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "canvas/buffer_temp.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/log.h"
#include "platform/files/file_system.h"
#include "platform/scene/scene.h"

namespace gesso {
namespace {

// The number is padded to five digits so names sort in order: 42 gives frame_00042.png. Larger
// numbers just grow wider, and any int fits the buffer.
std::string frameFile(const std::string& folder, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", number);
    return folder + "/" + name;
}

// Encodes and writes the pictures handed to it, in order, on a thread of its own. Its end waits
// for every picture handed over, so a run that ends writes its last frames.
class PictureWriter {
public:
    PictureWriter() : m_thread([this] { work(); }) {}
    ~PictureWriter() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void write(std::string path, platform::Image image) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.emplace_back(std::move(path), std::move(image));
        }
        m_wake.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::pair<std::string, platform::Image> job;
            {
                std::unique_lock lock(m_mutex);
                // The condition is checked before sleeping, so a picture queued or a stop set
                // before the wait is not missed.
                m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
                // The queue decides the end, not the stop flag: with three pictures left at the
                // stop, three more rounds run first.
                if (m_queue.empty()) return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // The lock is already released here, so write() never waits for an encoding or the
            // disk.
            auto png = platform::encodePng(job.second);
            platform::Status written = png ? platform::writeFile(job.first, *png) : platform::fail(png.message());
            if (!written) platform::logWarning("time-lapse ", job.first, ": ", written.message());
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<std::string, platform::Image>> m_queue;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once the rest is made
};

class Timelapse : public platform::Component {
public:
    // An interval below 1 becomes 1, which keeps the modulo in frameStep from dividing by zero.
    Timelapse(std::string folder, int every, int firstNumber)
        : m_folder(std::move(folder)),
          m_every(std::max(1, every)),
          m_next(firstNumber),
          m_writer(std::make_unique<PictureWriter>()) {}

    void frameStep() override {
        bufferTemp* canvas = mainCanvas();
        if (!canvas) return;
        // The canvas counts its strokes in draw_count (which the autosave sets back to 0): any
        // change is a stroke that ended.
        if (!m_seenCount) {
            // The first count seen is only a baseline, so strokes made before it trigger no
            // picture.
            m_seenCount = true;
            m_lastCount = canvas->draw_count;
            return;
        }
        if (canvas->draw_count == m_lastCount) return;
        m_lastCount = canvas->draw_count;
        // With an interval of 3, the third and sixth counted changes are captured.
        if (++m_strokes % m_every != 0) return;
        startTask(capture(*canvas, frameFile(m_folder, m_next++)));
    }

    void onDestroy() override { m_writer.reset(); }

private:
    bufferTemp* mainCanvas() {
        platform::SceneObject* buffer = scene().find("buffer");
        auto* canvas = buffer ? buffer->getComponent<bufferTemp>() : nullptr;
        return canvas && canvas->startupFinished() ? canvas : nullptr;
    }

    // The path is taken by value because the task outlives the caller's temporary string.
    platform::Task capture(bufferTemp& canvas, std::string path) {
        // Shared ownership keeps the image alive for both the rendering task and this one.
        auto picture = std::make_shared<platform::Image>();
        platform::TaskHandle rendered = canvas.startTask(canvas.renderExport(picture, kTimelapseLongSide));
        co_await rendered;
        if (picture->empty()) {
            platform::logWarning("time-lapse ", path, ": nothing to write");
            co_return;
        }
        // After onDestroy the writer is gone, and a capture finishing that late drops its picture.
        if (m_writer) m_writer->write(std::move(path), std::move(*picture));
    }

    std::string m_folder;
    int m_every;
    int m_next;
    int m_strokes = 0;
    int m_lastCount = 0;
    bool m_seenCount = false;
    std::unique_ptr<PictureWriter> m_writer;
};

}  // namespace

platform::Status addTimelapse(platform::Scene& scene, const std::string& folder, int every) {
    if (platform::Status made = platform::createFolder(folder); !made) return made;
    int first = 1;
    while (platform::fileExists(frameFile(folder, first))) ++first;
    scene.create("timelapse").addComponent<Timelapse>(folder, every, first);
    return {};
}

}  // namespace gesso
