// Paintings as files: the save task (artwork, autosave, PNG export), loading an artwork, the
// library's file walk and previews, image import, and the replay of the sample stroke on a
// brush preview canvas.
//
// Index of this file:
//   [SECTION] Folders and pixels
//   [SECTION] The save task
//   [SECTION] PNG export (the colour picture, and beside it the relief maps)
//   [SECTION] Loading an artwork
//   [SECTION] Library
//   [SECTION] Image import
//   [SECTION] Brush presets and their preview canvas
//   [SECTION] Stroke replay

#include "canvas/buffer_temp.h"
#include "canvas/list_dialog.h"
#include "canvas/relief_maps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "brushes/brush_preset_file.h"
#include "canvas/material_modes.h"
#include "documents/artwork_file.h"
#include "documents/failure_reason.h"
#include "documents/library_walk.h"
#include "documents/sample_stroke.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/files/image_request.h"
#include "platform/gpu/gpu.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"
#include "platform/system/host_activity.h"
#include "platform/system/runtime_platform.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::Bytes;
using platform::CpuImage;
using platform::RenderTarget;

// [SECTION] Folders and pixels ---------------------------------------------------------------

namespace {

bool phonePlatform() {
    const platform::RuntimePlatform p = platform::runtimePlatform();
    return p == platform::RuntimePlatform::Android || p == platform::RuntimePlatform::IPhone;
}

std::string autosavePath() { return platform::persistentDataPath() + "/lib/_save.img"; }
std::string autosaveTempPath() { return platform::persistentDataPath() + "/lib/_save.temp"; }

// Whether the path is the autosave or its temporary, however it is written. A painting opened
// from the autosave is not an artwork file yet: saving it "in place" would write the autosave and
// then delete it as superseded, losing the painting.
bool namesAutosave(const std::string& path) {
    if (path.empty()) return false;
    auto resolved = [](const std::string& p) {
        std::error_code error;
        std::filesystem::path full = std::filesystem::weakly_canonical(p, error);
        return error ? std::filesystem::path(p).lexically_normal() : full;
    };
    const std::filesystem::path target = resolved(path);
    return target == resolved(autosavePath()) || target == resolved(autosaveTempPath());
}

// The note of a file that could not be saved or opened: what failed and why, both in the
// interface's language. The log line beside it has the details.
std::string failureNote(std::string_view what, std::string_view message) {
    return getString(what) + ": " + getString(failureReason(message));
}

void copyCameraSettings(const platform::Camera& from, platform::Camera& to) {
    to.orthographic = from.orthographic;
    to.orthographicSize = from.orthographicSize;
    to.fieldOfView = from.fieldOfView;
    to.nearClip = from.nearClip;
    to.farClip = from.farClip;
    to.depth = from.depth;
    to.cullingMask = from.cullingMask;
    to.clear = from.clear;
    to.backgroundColor = from.backgroundColor;
}

}  // namespace

platform::Camera& bufferTemp::addCanvasCamera(platform::SceneObject& holder,
                                              const std::shared_ptr<RenderTarget>& target) {
    platform::Camera& camera = holder.addComponent<platform::Camera>();
    if (platform::SceneObject* source = scene().find("uiTarget"))
        if (const platform::Camera* original = source->getComponent<platform::Camera>())
            copyCameraSettings(*original, camera);
    camera.setTargetTexture(target);
    // The view's height that holds the canvas as the screen shows it at its scale.
    const platform::ScreenInfo& screen = platform::screen();
    const float scaleX = m_target ? m_target->transform().lossyScale().x : 1.0f;
    camera.orthographicSize =
        scaleX * static_cast<float>(m_height) /
        (static_cast<float>(screen.height) / static_cast<float>(screen.width) * static_cast<float>(m_width)) * 5;
    return camera;
}

std::string bufferTemp::artworkFolder() const {
    return phonePlatform() ? platform::persistentDataPath() + "/lib/" : m_sysInfo.workPath + "lib/";
}

std::string bufferTemp::exportFolder() const {
    return phonePlatform() ? platform::temporaryCachePath() + "/export/" : m_sysInfo.workPath + "export/";
}

// A render target's pixels, read straight into the bytes returned (not through the canvas image,
// which would hold a copy of them besides).
Bytes bufferTemp::targetPixels(const std::shared_ptr<RenderTarget>& target) {
    if (!target || !texture) return {};
    return platform::readTexture(*target).pixels;
}

Bytes bufferTemp::planePixels(const std::shared_ptr<RenderTarget>& plane, platform::Color blank) {
    if (plane) return targetPixels(plane);
    if (!texture) return {};
    return filledPixels(sheetWidth(), sheetHeight(), blank);
}

Bytes bufferTemp::filledPixels(int width, int height, platform::Color colour) {
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    const std::uint8_t texel[4] = {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
    Bytes pixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::copy(texel, texel + 4, pixels.begin() + i);
    return pixels;
}

namespace {

// Whether canvas-size pixels are all the one texel a blank layer holds.
bool allTexel(const Bytes& pixels, const std::uint8_t (&texel)[4]) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] != texel[0] || pixels[i + 1] != texel[1] || pixels[i + 2] != texel[2] ||
            pixels[i + 3] != texel[3])
            return false;
    return pixels.size() % 4 == 0;
}

// A layer of a file that holds a blank layer's pixels in all three images.
bool blankRecord(const ArtworkLayer& record) {
    static constexpr std::uint8_t colour[4] = {255, 255, 255, 0};
    static constexpr std::uint8_t height[4] = {0, 0, 0, 0};
    static constexpr std::uint8_t info[4] = {255, 255, 0, 255};
    return allTexel(record.colour, colour) && allTexel(record.data, height) && allTexel(record.info, info);
}

}  // namespace

// Plain pixels of the canvas size into a target, through the staging image.
void bufferTemp::uploadPixels(const Bytes& pixels, const std::shared_ptr<RenderTarget>& target) {
    if (!target || !texture) return;
    platform::Image image(sheetWidth(), sheetHeight());
    if (pixels.size() != image.pixels.size()) return;
    image.pixels = pixels;
    if (!m_uploadStaging || m_uploadStaging->width() != image.width || m_uploadStaging->height() != image.height) {
        m_uploadStaging.reset();
        auto made = CpuImage::create(image.width, image.height);
        if (!made) {
            platform::logError("upload ", image.width, " x ", image.height, ": ", made.message());
            return;
        }
        m_uploadStaging = *made;
    }
    if (m_uploadStaging->setPixels(image)) platform::copyTexture(*m_uploadStaging, *target);
}

// [SECTION] The save task ----------------------------------------------------------------------

platform::Task bufferTemp::OnShow(int type) {
    if (type == 0) {
        platform::TaskHandle exported = startTask(exportPng(false));
        co_await exported;
        co_return;
    }
    // In the frames before start-up has made the first layer (a bundle platform waits for its
    // shader bundle first) there is no painting to save: a file with no layers would be refused
    // by every reader.
    if (m_layerList.empty() || !texture) {
        platform::logInfo(type == 2 ? "autosave" : "save", ": the canvas is not ready yet; nothing is written");
        co_return;
    }
    const std::string folder = artworkFolder();
    if (platform::Status made = platform::createFolder(folder); !made) platform::logWarning(made.message());
    if (platform::Status made = platform::createFolder(platform::persistentDataPath() + "/lib"); !made)
        platform::logWarning(made.message());
    const std::string next = nextNumberedFile(folder, "image", ".img", 2000);
    // A picture is never written over with artwork bytes: a painting named by one is saved as a
    // new artwork.
    if (namesAutosave(m_filePath) || isImageFileName(m_filePath)) m_filePath.clear();
    if (m_filePath.empty()) m_filePath = next;
    const std::string target = type == 2 ? autosaveTempPath() : m_filePath;
    // The strokes the file will hold: those ended by now.
    const long long strokes = m_strokesEnded;

    ArtworkHeader h;
    h.width = m_width;
    h.height = m_height;
    h.canvasType = m_canvasType;
    h.paperType = m_sysInfo.paper_type;
    h.plain = type == 2 ? 1 : 0;
    h.gloss = m_sysInfo.m_smoothess;
    h.metallic = m_sysInfo._metallic;
    h.mapScale = m_sysInfo._map_scale;
    h.paperGrainScale = m_sysInfo._paper_grain_scale;
    h.paperScale = m_paper_scale;
    // The layers are read back one at a time as the file is written, so that a large painting is
    // never held in memory whole beside its targets.
    const Bytes preview = targetPixels(texture);
    const Bytes thickness = targetPixels(texture_t);
    const std::vector<std::shared_ptr<DrawLayer>> layers = m_layerList;
    auto layerAt = [&](int index, ArtworkLayer& record) -> platform::Status {
        const DrawLayer& l = *layers[static_cast<std::size_t>(index)];
        record.gloss = m_sysInfo.m_smoothess;
        record.metallic = m_sysInfo._metallic;
        // A layer without targets is written as the blank layer it stands for.
        record.colour = planePixels(l.layer, kBlankColour);
        record.data = planePixels(l.data, kBlankHeight);
        record.info = planePixels(l.info, kBlankInfo);
        return {};
    };

    // A save that cannot be written leaves the previous file and the autosave as they were.
    if (platform::Status written = writeArtworkFileByLayer(target, h, preview, thickness,
                                                           static_cast<int>(layers.size()), layerAt, artworkKey());
        !written) {
        platform::logError("save ", target, ": ", written.message());
        showText(failureNote("Save failed", written.message()));
        co_await platform::nextFrame();
        co_return;
    }
    if (type == 1) {
        showText(getString("Save to") + ": " + m_filePath);
        if (platform::Status removed = platform::deleteFile(autosavePath()); !removed)
            platform::logWarning(removed.message());
        m_strokesInFile = strokes;
        m_strokesInAutosave = std::max(m_strokesInAutosave, strokes);
    } else {
        if (platform::Status moved = platform::moveFile(autosaveTempPath(), autosavePath()); !moved) {
            platform::logError("autosave: ", moved.message());
        } else {
            showText(getString("Saved."));
            m_strokesInAutosave = strokes;
        }
    }
    m_button_t = 0;
    m_sysInfo.m_filePath = m_filePath;
    onButton("saveSystemInfo");
    co_await platform::nextFrame();
}

// [SECTION] PNG export -------------------------------------------------------------------------

namespace {

// The three files of a relief export: NAME.png, NAME_height.png and NAME_normal.png.
std::string reliefSibling(const std::string& colourPath, const std::string& suffix) {
    const std::string stem = colourPath.size() > 4 && colourPath.ends_with(".png")
                                 ? colourPath.substr(0, colourPath.size() - 4)
                                 : colourPath;
    return stem + suffix + ".png";
}

// The first imageK.png of the folder for which no file of the export is there yet.
std::string nextExportFile(const std::string& folder, bool relief) {
    if (!relief) return nextNumberedFile(folder, "image", ".png", 2000);
    std::string path;
    for (int k = 0; k <= 2000; ++k) {
        path = (folder.ends_with('/') ? folder : folder + "/") + "image" + std::to_string(k) + ".png";
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !std::filesystem::exists(reliefSibling(path, "_height"), error) &&
            !std::filesystem::exists(reliefSibling(path, "_normal"), error))
            return path;
    }
    return path;
}

}  // namespace

std::vector<std::string> exportFiles(const std::string& colourPath, bool relief) {
    if (!relief) return {colourPath};
    return {colourPath, reliefSibling(colourPath, "_height"), reliefSibling(colourPath, "_normal")};
}

platform::Task bufferTemp::renderExport(std::shared_ptr<platform::Image> out, int longSide) {
    if (!texture) co_return;
    int width = texture->width() * 2, height = texture->height() * 2;
    if (longSide > 0) {
        const double scale = static_cast<double>(longSide) / std::max(texture->width(), texture->height());
        width = std::max(1, static_cast<int>(std::lround(texture->width() * scale)));
        height = std::max(1, static_cast<int>(std::lround(texture->height() * scale)));
    }
    auto made = RenderTarget::create(width, height);
    if (!made) {
        platform::logError("export: ", made.message());
        co_return;
    }
    std::shared_ptr<RenderTarget> shot = *made;
    platform::Scene& s = scene();
    platform::SceneObject* map = s.find("map");
    platform::SceneObject& copy = s.create("uiTarget_export", map ? &map->transform() : nullptr);
    copy.transform().setLocalPosition({0, 0, -10});
    copy.transform().setLocalEulerAngles({0, 0, 0});
    copy.transform().setLocalScale({1, 1, 1});
    platform::Camera& camera = addCanvasCamera(copy, shot);
    camera.orthographic = true;
    co_await platform::nextFrame();
    co_await platform::nextFrame();
    *out = platform::readTexture(*shot);
    camera.setTargetTexture(nullptr);
    s.destroy(&copy);
}

platform::Task bufferTemp::exportImages(std::string colourPath, bool relief, std::shared_ptr<ExportOutcome> outcome) {
    if (!outcome) outcome = std::make_shared<ExportOutcome>();
    auto shot = std::make_shared<platform::Image>();
    // The heights are read in the frame the export starts, the painting as the picture shows it.
    const std::shared_ptr<RenderTarget> heightTarget = gpu_draw == 1 ? texture_t : tex_t;
    const int canvasWidth = heightTarget ? heightTarget->width() : 0;
    const int canvasHeight = heightTarget ? heightTarget->height() : 0;
    Bytes heightPixels;
    if (relief && heightTarget) heightPixels = platform::readTexture(*heightTarget).pixels;
    platform::TaskHandle rendered = startTask(renderExport(shot));
    co_await rendered;

    // Everything is encoded before anything is written, and a failed write takes back the
    // files of the export written before it: an export is there whole or not at all.
    std::vector<Bytes> encoded;
    std::string problem;
    if (shot->empty()) {
        problem = "nothing to write";
    } else if (auto png = platform::encodePng(*shot)) {
        encoded.push_back(std::move(*png));
    } else {
        problem = png.message();
    }
    if (problem.empty() && relief) {
        const ReliefMaps maps =
            makeReliefMaps(canvasWidth, canvasHeight, decodeHeights(heightPixels), shot->width, shot->height);
        auto heightPng = platform::encodePngGrey16(maps.width, maps.height, maps.heights);
        auto normalPng = platform::encodePngRgb(maps.normals);
        if (!heightPng)
            problem = heightPng.message();
        else if (!normalPng)
            problem = normalPng.message();
        else {
            encoded.push_back(std::move(*heightPng));
            encoded.push_back(std::move(*normalPng));
        }
    }
    const std::vector<std::string> paths = exportFiles(colourPath, relief);
    for (std::size_t i = 0; problem.empty() && i < encoded.size(); ++i) {
        if (platform::Status written = platform::writeFile(paths[i], encoded[i]); !written) {
            problem = written.message();
            for (const std::string& done : outcome->written) (void)platform::deleteFile(done);
            outcome->written.clear();
            break;
        }
        outcome->written.push_back(paths[i]);
    }
    outcome->error = problem;
    outcome->finished = true;
}

platform::Task bufferTemp::exportPng(bool relief) {
    const std::string folder = exportFolder();
    if (platform::Status made = platform::createFolder(folder); !made) platform::logWarning(made.message());
    if (!texture) co_return;
    const std::string path = nextExportFile(folder, relief);
    auto outcome = std::make_shared<ExportOutcome>();
    platform::TaskHandle exported = startTask(exportImages(path, relief, outcome));
    co_await exported;
    const char* command = relief ? "saveReliefPNG" : "saveToPNG";
    if (!outcome->error.empty()) {
        platform::logError(command, " ", path, ": ", outcome->error);
        showText(failureNote("Save failed", outcome->error));
    } else {
        platform::logDebug("save", path);
        if (platform::runtimePlatform() == platform::RuntimePlatform::Android)
            for (const std::string& written : outcome->written) platform::callHostMethod("save", written);
        showText(getString("Save to") + ": " + path);
    }
    co_await platform::nextFrame();
}

// [SECTION] Loading an artwork -----------------------------------------------------------------

bool bufferTemp::loadArtwork() {
    if (m_filePath.empty()) return false;
    // The whole file is read and checked before the painting changes.
    ArtworkLimits limits;
    limits.maxSide = std::min(platform::gpu::maxTextureSide(), kMaxSheetSide);
    limits.maxPixels = kMaxSheetPixels;
    platform::Result<Artwork> read = readArtworkFile(m_filePath, artworkKey(), limits);
    if (!read) {
        platform::logError("load ", m_filePath, ": ", read.message());
        showText(failureNote("Cannot open", read.message()));
        return false;
    }
    Artwork& artwork = *read;
    const ArtworkHeader& h = artwork.header;

    // A sheet of the artwork's size, emptied of its first layer.
    const std::string path = m_filePath;
    if (!newSheet(h.width, h.height, "Cannot open")) return false;
    for (const auto& l : m_layerList) {
        for (RenderTarget* t : {l->layer.get(), l->data.get(), l->info.get()}) fillTarget(t, kBlankColour);
        if (l->ui) scene().destroy(l->ui);
    }
    m_layerList.clear();
    m_layerInfoList.clear();
    m_layerListItem.clear();
    layer_index = 0;
    m_filePath = path;

    // The canvas type, the paper and its values of the file.
    m_canvasType = h.canvasType;
    onPaperMat();
    m_sysInfo.paper_type = h.paperType;
    platform::logDebug("load type: ", h.plain);
    m_sysInfo.m_smoothess = h.gloss;
    m_sysInfo._metallic = h.metallic;
    m_sysInfo._map_scale = h.mapScale;
    m_sysInfo._paper_grain_scale = h.paperGrainScale;
    m_sysInfo.m_paper_scale = h.paperScale;

    // The layers, bottom first.
    for (ArtworkLayer& record : artwork.layers) {
        m_button_t = 0;
        onButton("add_layer");
        DrawLayer* added = m_layerList.empty() ? nullptr : m_layerList.back().get();
        if (!added) break;
        // A blank layer of the file stays without targets until it is painted.
        const bool blank =
            s_storageOnDemand &&
            record.colour.size() == static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) * 4 &&
            blankRecord(record);
        if (!blank && !ensureStorage(*added)) {
            showText(getString("Cannot open") + ": " + getString("reason_memory"));
            break;
        }
        uploadPixels(record.colour, added->layer);
        uploadPixels(record.data, texture_t);
        uploadPixels(record.data, tex_t);
        uploadPixels(record.data, added->data);
        // Every sheet keeps the paint's gloss and metal in the layer's info.
        uploadPixels(record.info, added->info);
        if (!blank) layerChanged(*added);
    }
    // Undo goes back no further than the opened painting, the first layer current.
    layer_id = 0;
    startHistoryHere();

    // The painting drawn and the first layer current; the staging image goes with the load.
    m_uploadStaging.reset();
    reDraw(0);
    layer_id = 0;
    if (DrawLayer* first = currentLayer()) {
        copyPlane(first->layer, layer.get(), kBlankColour);
        copyPlane(first->layer, m_paperInfo_bak.get(), kBlankColour);
        copyPlane(first->data, tempBufferHeight.get(), kBlankHeight);
    }
    return true;
}

bool bufferTemp::getImage(const std::string& path, std::shared_ptr<CpuImage>& colour,
                          std::shared_ptr<CpuImage>& thickness) {
    // Only the header and the two previews are read: the layers are most of an artwork's bytes.
    auto preview = readArtworkPreviewFile(path, path.find("save.") != std::string::npos, artworkKey());
    if (!preview) {
        platform::logWarning("preview ", path, ": ", preview.message());
        return false;
    }
    platform::Image a(preview->width, preview->height), b(preview->width, preview->height);
    a.pixels = std::move(preview->colour);
    b.pixels = std::move(preview->thickness);
    auto ca = CpuImage::fromImage(a);
    auto cb = CpuImage::fromImage(b);
    if (!ca || !cb) return false;
    colour = *ca;
    thickness = *cb;
    return true;
}

// [SECTION] Library ------------------------------------------------------------------------------

namespace {

// Images that could not become a sheet are refused from their header, undecoded.
platform::ImageLimits sheetImageLimits() {
    return {static_cast<std::uint32_t>(std::min(platform::gpu::maxTextureSide(), kMaxSheetSide)),
            static_cast<std::uint64_t>(kMaxSheetPixels)};
}

}  // namespace

platform::Task bufferTemp::onShowLib() {
    platform::Scene& s = scene();
    if (s.find("ui_lib")) co_return;
    // The dialog, when the interface has its template (a run without one only gathers the entries).
    auto libraryDialog = [&s]() -> ListDialog* {
        platform::SceneObject* o = s.find("ui_lib");
        return o && !o->destroyPending() ? o->getComponent<ListDialog>() : nullptr;
    };
    if (s.hasTemplate("ui_lib")) {
        platform::SceneObject* holder = s.find("ui_lib_pos");
        if (!holder) holder = &s.create("ui_lib_pos");
        holder->transform().setLocalPosition({0, 0, -1});
        if (platform::SceneObject* made = s.instantiate("ui_lib", &holder->transform())) {
            made->setName("ui_lib");
            if (ListDialog* dialog = made->getComponent<ListDialog>()) {
                const float v = 0.6f * std::min(getScreenWidthInGame(), getScreenHeightInGame());
                dialog->setUp(0, v, v, m_librarySelection.empty() ? m_filePath : m_librarySelection);
                if (platform::Material* frame = dialog->frameMaterial()) {
                    frame->setTexture("_img", m_ui_texture);
                    frame->setFloat("_a", 0);
                }
                if (m_paper_mat) dialog->setItemMaterial(std::make_shared<platform::Material>(*m_paper_mat));
                dialog->layOut();
            }
        }
        co_await platform::nextFrame();
        for (int step = 0; step < 8; ++step) {
            if (ListDialog* dialog = libraryDialog())
                if (platform::Material* frame = dialog->frameMaterial()) frame->setFloat("_a", 0.1f * step);
            co_await platform::nextFrame();
        }
    }
    const std::string persistent = platform::persistentDataPath();
    const std::string cache = platform::temporaryCachePath();
    for (const std::string& f : {persistent + "/lib/", cache + "/Impastor/lib/"})
        if (platform::Status made = platform::createFolder(f); !made) platform::logWarning(made.message());
    m_libraryEntries.clear();
    for (const LibraryEntry& entry : libraryEntries(libraryFolders(persistent, cache, m_sysInfo.workPath))) {
        LibraryItem item;
        item.path = entry.path;
        std::shared_ptr<CpuImage> first, second;
        if (entry.artwork) {
            if (!getImage(entry.path, first, second)) continue;
        } else {
            auto request = platform::makeImageRequest("file://" + entry.path);
            request->limits = sheetImageLimits();
            platform::TaskHandle load = startTask(platform::loadImageTask(request));
            co_await load;
            if (!request->image) continue;
            auto image = CpuImage::fromImage(*request->image);
            auto empty = CpuImage::create(1, 1);
            if (!image || !empty) continue;
            first = *image;
            second = *empty;
        }
        // Quarter-size pictures for the list.
        auto reduce = [&](const std::shared_ptr<CpuImage>& image) -> std::shared_ptr<RenderTarget> {
            std::shared_ptr<RenderTarget> t = makeTarget(image->width() / 4, image->height() / 4);
            if (!t || !m_layerMat) return nullptr;
            blitInMode(image.get(), *t, *m_layerMat, LayerMode::Copy);
            return t;
        };
        item.colour = reduce(first);
        item.thickness = reduce(second);
        if (ListDialog* dialog = libraryDialog()) {
            const float aspect =
                first->width() > 0 ? static_cast<float>(first->height()) / static_cast<float>(first->width()) : 1;
            dialog->addItem(item.path, item.colour, item.thickness, aspect);
        }
        m_libraryEntries.push_back(std::move(item));
        co_await platform::nextFrame();
    }
    if (ListDialog* dialog = libraryDialog()) {
        // The entry shown as selected is the one chosen last, or the first.
        const std::vector<std::string> paths = dialog->itemPaths();
        const auto at = std::find(paths.begin(), paths.end(), dialog->selectedPath());
        dialog->setSelectedIndex(paths.empty() ? -1 : at == paths.end() ? 0 : static_cast<int>(at - paths.begin()));
        dialog->layOut();
    }
    co_await platform::nextFrame();
}

void bufferTemp::onLoadImage(const std::string& path) {
    if (path == m_librarySelection) {
        if (platform::SceneObject* dialog = scene().find("showImageDlg")) scene().destroy(dialog);
        if (isImageFileName(path)) {
            startTask(importLibraryImage(path));
        } else {
            // Only an artwork that has really been opened becomes the file that "save" writes.
            const std::string previous = m_filePath;
            m_filePath = path;
            m_button_t = 0;
            if (!loadArtwork()) m_filePath = previous;
        }
        return;
    }
    m_librarySelection = path;
    if (platform::SceneObject* o = scene().find("ui_lib"))
        if (ListDialog* dialog = o->getComponent<ListDialog>()) {
            dialog->setSelectedPath(path);
            dialog->layOut();
        }
}

// [SECTION] Image import -------------------------------------------------------------------------

void bufferTemp::loadImageFile(const std::string& path) { startTask(loadImage(path)); }

void bufferTemp::openFile(const std::string& path) {
    // A path that names no file says so, whether it was meant as a picture or an artwork.
    if (const std::string problem = openProblem(path); !problem.empty()) {
        platform::logError("open: ", problem);
        showText(failureNote("Cannot open", problem));
        return;
    }
    if (isImageFileName(path)) {
        loadImageFile(path);
        return;
    }
    m_filePath = path;
    if (!loadArtwork()) m_filePath.clear();
}

void bufferTemp::openDroppedFile(const std::string& path) {
    if (const std::string problem = openProblem(path); !problem.empty()) {
        platform::logError("drop: ", problem);
        showText(failureNote("Cannot open", problem));
        return;
    }
    platform::logInfo("drop: ", path);
    startTask(openDroppedAfterAutosave(path));
}

platform::Task bufferTemp::openDroppedAfterAutosave(std::string path) {
    // A file dropped while the canvas is still starting opens once it has started.
    while (!startupFinished()) co_await platform::nextFrame();
    // The painting on the canvas goes to the autosave before another takes its place.
    if (hasUnwrittenStrokes()) {
        platform::TaskHandle saved = startTask(OnShow(2));
        co_await saved;
    }
    if (isImageFileName(path)) {
        platform::TaskHandle imported = startTask(loadImage(path));
        co_await imported;
        co_return;
    }
    const std::string previous = m_filePath;
    m_filePath = path;
    if (!loadArtwork()) m_filePath = previous;
}

bool bufferTemp::hasUnwrittenStrokes() const { return m_strokesEnded > std::max(m_strokesInFile, m_strokesInAutosave); }

bool bufferTemp::hasUnsavedStrokes() const { return m_strokesEnded > m_strokesInFile; }

bool bufferTemp::readyToClose() {
    if (m_closeSave) return m_closeSave.done();
    if (!startupFinished() || !hasUnwrittenStrokes()) return true;
    platform::logInfo("close: the autosave is written first");
    m_closeSave = startTask(OnShow(2));
    return m_closeSave.done();
}

platform::Task bufferTemp::loadImage(std::string path) {
    const auto started = std::chrono::steady_clock::now();
    auto request = platform::makeImageRequest("file://" + path);
    request->limits = sheetImageLimits();
    platform::TaskHandle load = startTask(platform::loadImageTask(request));
    co_await load;
    if (!request->image) {
        platform::logWarning("import ", path, ": ", request->error);
        // A picture that cannot be read says so as a failed open does; the painting stays.
        if (request->tooLarge)
            showText(getString("Cannot open") + ": " + request->error);
        else
            showText(failureNote("Cannot open", request->error));
        co_return;
    }
    const platform::Image& image = *request->image;
    if (const std::string problem = sheetSizeProblem(image.width, image.height); !problem.empty()) {
        platform::logError("import ", path, ": ", image.width, " x ", image.height, ": ", problem);
        const bool hasPixels = image.width > 0 && image.height > 0;
        showText(getString("Cannot open") + ": " + getString(hasPixels ? "reason_too_large" : "reason_damaged"));
        co_return;
    }
    if (!newSheet(image.width, image.height, "Cannot open")) co_return;
    if (!m_layerList.empty()) {
        // The picture is the first layer's paint.
        if (!ensureStorage(*m_layerList[0])) {
            showText(getString("Cannot open") + ": " + getString("reason_memory"));
            co_return;
        }
        auto upload = CpuImage::fromImage(image);
        if (upload) platform::copyTexture(**upload, *m_layerList[0]->layer);
    }
    reDraw(0);
    if (DrawLayer* current = currentLayer()) {
        platform::copyTexture(*current->layer, *layer);
        platform::copyTexture(*current->layer, *m_paperInfo_bak);
        fillTarget(tempBuffer.get(), kBlankColour);
        fillTarget(current->data.get(), kBlankHeight);
        fillTarget(current->info.get(), kBlankInfo);
        platform::copyTexture(*current->data, *tempBufferHeight);
        layerChanged(*current);
        // Undo goes back no further than the imported picture.
        startHistoryHere();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    platform::logDebug("WWW加载用时:", seconds);
}

// [SECTION] Brush presets and their preview canvas ---------------------------------------------

namespace {

void writeTextureNames(bufferTemp& c) {
    if (c.m_shape) c.m_info.m_shapeName = c.m_shapeNameLoaded;
    if (c.m_grain) c.m_info.m_grainName = c.m_grainNameLoaded;
    if (c.m_paint) c.m_info.m_paintName = c.m_paintNameLoaded;
}

// The brush into the next free preset file, which becomes m_drawPath; false (with a note) when
// it cannot be written.
bool saveAsNewPreset(bufferTemp& c) {
    platform::Result<std::string> saved =
        saveNewBrushPreset(c.m_info, c.m_editor ? BrushPresetPlace::EditorAssets : BrushPresetPlace::UserData);
    if (!saved) {
        platform::logError("saveDraw: ", saved.message());
        c.showText(failureNote("Save failed", saved.message()));
        return false;
    }
    c.m_drawPath = *saved;
    return true;
}

}  // namespace

void bufferTemp::saveBrushCopy() {
    writeTextureNames(*this);
    if (saveAsNewPreset(*this)) previewBrush(false);
}

void bufferTemp::saveBrushInPlace() {
    writeTextureNames(*this);
    if (m_drawPath.empty() || isBuiltInPresetPath(m_drawPath)) {
        if (!saveAsNewPreset(*this)) return;
    } else if (platform::Status written = writeBrushPreset(m_drawPath, m_info); !written) {
        platform::logError("show_image: ", written.message());
        showText(failureNote("Save failed", written.message()));
        return;
    }
    onLoadDraw(m_drawPath);
    previewBrush(true);
}

bufferTemp* bufferTemp::previewBrush(bool inPlace) {
    platform::Scene& s = scene();
    if (platform::SceneObject* existing = s.find("showImage_dlg")) {
        if (auto* preview = existing->getComponent<bufferTemp>()) {
            preview->m_drawPath = m_drawPath;
            preview->brushesList = brushesList;
            preview->m_cancelDraw = 1;
            return preview;
        }
    }
    platform::SceneObject& object = s.create("showImage_dlg");
    platform::SceneObject& map = s.create("previewMap", &object.transform());
    bufferTemp& preview = object.addComponent<bufferTemp>();
    preview.m_target = &map;
    preview.m_drawPath = m_drawPath;
    preview.brushesList = brushesList;
    auto own = [](const std::shared_ptr<platform::Material>& m) {
        return m ? std::make_shared<platform::Material>(*m) : nullptr;
    };
    preview.mat = own(mat);
    preview.m_fillMat = own(m_fillMat);
    preview.m_layerMat = own(m_layerMat);
    preview.m_paper_mat = own(m_paper_mat);
    preview.m_map_material_a = own(m_map_material_a);
    preview.m_map_material_b = own(m_map_material_b);
    preview.m_map_material_c = own(m_map_material_c);
    preview.m_paper = m_paper;
    preview.mat_a = mat_a;
    preview.m_colorBlend = m_colorBlend;
    if (!inPlace) {
        object.transform().setLocalPosition({1000, 0, 100});
    } else {
        const float y = screenYtoGame(static_cast<float>(platform::screen().height - 150));
        object.transform().setLocalPosition({0, y, 0});
        object.transform().setLocalScale({0.5f, 0.5f, 1});
        preview._paper_color = {0.5f, 0.5f, 0.5f, 1};
        preview.m_info.size = static_cast<int>(0.6f * m_draw_size);
    }
    return &preview;
}

// [SECTION] Stroke replay ----------------------------------------------------------------------

namespace {

// The main canvas engine, whose brush a preview paints with.
bufferTemp* mainEngine(platform::Scene& scene) {
    platform::SceneObject* buffer = scene.find("buffer");
    return buffer ? buffer->getComponent<bufferTemp>() : nullptr;
}

std::string replacedSuffix(const std::string& path, const std::string& from, const std::string& to) {
    if (path.size() < from.size() || path.compare(path.size() - from.size(), from.size(), from) != 0) return {};
    return path.substr(0, path.size() - from.size()) + to;
}

}  // namespace

void bufferTemp::startReplayPass(const std::vector<StrokeRecordPoint>& points) {
    onPaperMat_f(0);
    if (bufferTemp* main = mainEngine(scene()); main && main != this) {
        m_info = main->m_info;
        m_shape = main->m_shape;
        m_grain = main->m_grain;
        m_paint = main->m_paint;
        m_sysInfo = main->m_sysInfo;
    }
    m_color = {0.5f, 0.5f, 0.5f, 1};
    fillTarget(m_colorBuffer.get(), m_color);
    if (m_colorBuffer && colorBuffer) platform::copyTexture(*m_colorBuffer, *colorBuffer);
    fillTarget(colorBuffer.get(), m_color);
    if (m_layerMat) m_layerMat->setVector("uv", {1, 1, 0, 0});
    showReplayPaper(0.025f, 0.01f, 0.86f, 0.15f);
    m_msgList.clear();
    for (const StrokeRecordPoint& p : points) postPoint(p.x, p.y, p.p, p.code);
}

void bufferTemp::showReplayPaper(float uvX, float uvY, float ambient, float grain) {
    if (!m_paper_mat) return;
    m_paper_mat->setFloat("_paper_uv_x", uvX);
    m_paper_mat->setFloat("_paper_uv_y", uvY);
    m_paper_mat->setFloat("_paper_offset_x", 0);
    m_paper_mat->setFloat("_paper_offset_y", 0);
    m_paper_mat->setTexture("_Texture2D", texture);
    m_paper_mat->setTexture("_paint", m_paperInfo);
    m_paper_mat->setTexture("_tex", tex_t);
    m_paper_mat->setFloat("_ambient_occlusion", 0.7f);
    m_paper_mat->setFloat("_paper_grain_scale", grain);
    m_paper_mat->setFloat("_map_scale", 0.3f);
    m_paper_mat->setFloat("_paper_ambient", ambient);
    m_paper_mat->setFloat("_smoothess", 0.65f);
    m_paper_mat->setFloat("_metallic", 0);
    m_paper_mat->setColor("_paper_color", {0.88f, 0.88f, 0.88f, 1});
}

platform::Task bufferTemp::drawImage(int /*unused*/) {
    platform::Scene& s = scene();
    co_await platform::nextFrame();
    platform::SceneObject* cameraObject = nullptr;
    if (draw_image == 2) {
        platform::SceneObject& copy = s.create("uiTarget_preview", &object().transform());
        cameraObject = &copy;
        copy.transform().setLocalPosition({0, 0, -5});
        copy.transform().setLocalScale({1, 1, 1});
        addCanvasCamera(copy, m_ui_texture).cullingMask = platform::layerBit(platform::render_layer::kWater);
        if (bufferTemp* main = mainEngine(s); main && main->m_image_show_ui) {
            main->m_image_show_ui->setActive(true);
            if (auto* r = main->m_image_show_ui->getComponent<platform::MeshRenderer>(); r && r->material())
                r->material()->setTexture("_tex", m_ui_texture);
        }
        co_await platform::nextFrame();
    }

    // The sample stroke, written out and read back as the recorded file.
    m_canvasType = 2;
    const std::string recorded = platform::persistentDataPath() + "/pointlist.dat";
    std::vector<StrokeRecordPoint> points;
    if (auto resource = platform::loadResourceBytes("pointlist")) {
        (void)platform::deleteFile(recorded);
        if (platform::writeFile(recorded, *resource))
            if (auto bytes = platform::readFile(recorded))
                for (const ReplayPoint& p : replayPoints(readStrokeRecords(*bytes), m_width, m_height))
                    points.push_back({p.x, p.y, p.p, p.code});
    }

    for (;;) {
        m_cancelDraw = 0;
        startReplayPass(points);
        bool cancelled = false;
        for (int frame = 0; frame < 150 && (draw_t != 0 || !m_msgList.empty()); ++frame) {
            co_await platform::nextFrame();
            if (m_cancelDraw == 1) {
                cancelled = true;
                break;
            }
        }
        if (cancelled) continue;

        // The finished pass becomes the preset's two previews.
        const std::string colourFile = replacedSuffix(m_drawPath, ".json", ".png");
        const std::string reliefFile = replacedSuffix(m_drawPath, ".json", "Info.bytes");
        if (!colourFile.empty() && !m_layerList.empty()) {
            auto write = [](const std::string& path, const platform::Image& image) {
                if (image.empty()) return;
                if (auto png = platform::encodePng(image))
                    if (platform::Status w = platform::writeFile(path, *png); !w) platform::logWarning(w.message());
            };
            // A stroke that painted nothing left the layer without targets: its picture is blank.
            const std::shared_ptr<RenderTarget>& painted = m_layerList[0]->layer;
            platform::Image colour(m_width, m_height);
            if (painted)
                colour = platform::readTexture(*painted);
            else
                colour.pixels = planePixels(nullptr, kBlankColour);
            write(colourFile, colour);
            if (tex_t) write(reliefFile, platform::readTexture(*tex_t));
            platform::logDebug("save png", reliefFile);
        }
        showReplayPaper(0.125f, 0.05f, 1.0f, 0.2f);

        bool again = false;
        if (draw_image == 2) {
            for (int frame = 0; frame < 150; ++frame) {
                co_await platform::nextFrame();
                if (m_cancelDraw == 1) {
                    again = true;
                    break;
                }
            }
        }
        if (again) continue;
        break;
    }
    if (draw_image == 2)
        if (bufferTemp* main = mainEngine(s); main && main->m_image_show_ui) main->m_image_show_ui->setActive(false);
    if (cameraObject) s.destroy(cameraObject);
    s.destroy(&object());
}

}  // namespace gesso
