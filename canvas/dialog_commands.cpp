// The commands of the list dialogs and the layer menu ("showDraw", "drop", "layer_button",
// "brushPreview:"), the brush preset gallery's task, the built-in text and image loaders, the
// library's choice of an entry, and the layer menu's thumbnails.

#include <algorithm>
#include <cctype>

#include "brushes/brush_preset_file.h"
#include "canvas/buffer_temp.h"
#include "canvas/layer_menu.h"
#include "canvas/list_dialog.h"
#include "documents/library_walk.h"
#include "platform/codecs/image_decoder.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::CpuImage;

namespace {

// Null covers an absent object, one already marked for destruction and one without the component,
// so callers need a single check. The gallery task calls it again after each wait instead of
// keeping a pointer.
ListDialog* listDialogOf(platform::SceneObject* o) {
    return o && !o->destroyPending() ? o->getComponent<ListDialog>() : nullptr;
}

// The holder of the list dialogs, at (0, 0, z).
platform::SceneObject& dialogHolder(platform::Scene& scene, float z) {
    // Found by name and reused, but the position is set on every call, so the latest caller's z
    // applies to everything already under the holder.
    platform::SceneObject* holder = scene.find("ui_lib_pos");
    if (!holder) holder = &scene.create("ui_lib_pos");
    holder->transform().setLocalPosition({0, 0, z});
    return *holder;
}

// Bytes that don't decode and images that don't convert both end as null; a gallery entry then has
// no picture but is still listed.
std::shared_ptr<CpuImage> decodedImage(platform::ByteView bytes) {
    auto image = platform::decodeImage(bytes);
    if (!image) return nullptr;
    auto texture = CpuImage::fromImage(*image);
    return texture ? *texture : nullptr;
}

// Previews are optional, so an absent file gives null silently; only a file that exists and can't
// be read is logged.
std::shared_ptr<CpuImage> imageFile(const std::string& path) {
    if (!platform::fileExists(path)) return nullptr;
    auto bytes = platform::readFile(path);
    if (!bytes) {
        platform::logWarning("brush preview ", path, ": ", bytes.message());
        return nullptr;
    }
    return decodedImage(*bytes);
}

// Swaps the ending: "draw/ink.json" with ".json" and "Info.bytes" gives "draw/inkInfo.bytes". A
// path without the expected ending gives an empty string.
std::string withSuffix(const std::string& path, std::string_view from, std::string_view to) {
    if (!path.ends_with(from)) return {};
    return path.substr(0, path.size() - from.size()) + std::string(to);
}

// A preset name of the brush preview command: letters, digits, '_' and '-', so that it can only
// name a file inside the presets folder.
bool isPlainPresetName(std::string_view name) {
    // The lambda takes unsigned char because isalnum is undefined for negative values, which
    // non-ASCII bytes are where char is signed. With '.' and '/' refused, a name can't climb out
    // of the folder.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

// "showDraw" may skip the cool-down because onShowDraw itself refuses to open a second gallery.
bool passesCoolDown(const std::string& c) { return c == "showDraw"; }

}  // namespace

// True means the command belongs here, not that it did anything: one swallowed by the cool-down or
// failing later still returns true, and false leaves it to other handlers.
bool bufferTemp::onDialogCommand(const std::string& command) {
    const bool ours =
        command == "showDraw" || command == "drop" || command == "layer_button" || command.starts_with("brushPreview:");
    if (!ours) return false;
    // Until the counter is below 2, repeated commands are consumed without effect. Each accepted
    // command sets it to 150 again, including a "showDraw" that skipped this test.
    if (m_button_t >= 2 && !passesCoolDown(command)) return true;
    m_button_t = 150;
    platform::logDebug("onButton: ", command);
    if (command == "showDraw") {
        startTask(onShowDraw());
    } else if (command == "drop") {
        // Acts on the object named "ui_lib" only. The preset gallery is made from the same prefab
        // but renamed "ui_showDraw", so a drop doesn't touch it.
        if (ListDialog* library = listDialogOf(scene().find("ui_lib"))) library->discardSelected();
    } else if (command == "layer_button") {
        platform::SceneObject* button = scene().find("layer_button");
        if (LayerMenu* menu = button ? button->getComponent<LayerMenu>() : nullptr) menu->setOpen(!menu->isOpen());
    } else {
        // Cuts the 13 characters of the prefix: "brushPreview:ink_1" leaves "ink_1", and a bare
        // prefix leaves an empty name, which previewPresetFile refuses.
        previewPresetFile(command.substr(std::string_view("brushPreview:").size()));
    }
    return true;
}

// "brushPreview:" + N: the preset file N.json of the presets folder becomes the brush, and its two
// previews are painted beside it (N.png, NInfo.bytes). The build draws the built-in presets'
// previews this way, with the program's own replay.
void bufferTemp::previewPresetFile(const std::string& name) {
    // Must come before the path is built, since the name is joined into it as it stands.
    if (!isPlainPresetName(name)) {
        platform::logError("brushPreview: not a preset name: ", name);
        return;
    }
    const std::string path = platform::persistentDataPath() + "/draw/" + name + ".json";
    if (!platform::fileExists(path)) {
        platform::logError("brushPreview: no preset ", path);
        return;
    }
    // onShowDraw compares its entries with this path, so the previewed preset is also the one
    // selected when the gallery next opens.
    m_drawPath = path;
    onLoadDraw(path);
    previewBrush(false);
}

// [SECTION] Built-in resources -----------------------------------------------------------------

std::optional<platform::Bytes> bufferTemp::onLoadText(const std::string& path) {
    // A resource that can't be loaded is an ordinary result here: it is logged at debug level and
    // the caller gets nullopt.
    auto bytes = platform::loadResourceBytes(path);
    if (!bytes) {
        platform::logDebug("onLoadText ", path, ": ", bytes.message());
        return std::nullopt;
    }
    return std::move(*bytes);
}

// Images that fail to convert are left out, so positions in the result can be lower than in the
// folder. A folder that can't be loaded gives an empty list.
std::vector<std::shared_ptr<CpuImage>> bufferTemp::onLoadTextues(const std::string& folder) {
    std::vector<std::shared_ptr<CpuImage>> images;
    auto loaded = platform::loadResourceImageFolder(folder);
    if (!loaded) {
        platform::logDebug("onLoadTextues ", folder, ": ", loaded.message());
        return images;
    }
    for (const platform::NamedImage& named : *loaded)
        if (auto texture = CpuImage::fromImage(named.image)) images.push_back(*texture);
    return images;
}

// [SECTION] The brush preset gallery ------------------------------------------------------------

std::vector<bufferTemp::GalleryEntry> bufferTemp::galleryEntries() const {
    std::vector<GalleryEntry> entries;
    // Entries of the bundled list come first, then the files of the presets folder; in the editor
    // only its own folder is read.
    if (brushesList && !m_editor) {
        for (const std::string& name : brushesList->names(platform::AssetKind::Text)) {
            // "inkInfo" is the relief of "ink", not a preset. The match is anywhere in the name,
            // so a bundled preset whose own name contains "Info" is not listed.
            if (name.find("Info") != std::string::npos) continue;
            GalleryEntry entry;
            // The prefix keeps bundled entries apart from file paths; m_drawPath has to hold this
            // same form for such an entry to be selected.
            entry.path = "data:" + name;
            if (auto image = brushesList->image(name))
                if (auto texture = CpuImage::fromImage(*image)) entry.colour = *texture;
            // The text asset wins whenever it has bytes. If those don't decode, the relief stays
            // null and the image asset is not tried, unlike the folder's files below.
            if (auto relief = brushesList->text(name + "Info"); relief && !relief->empty())
                entry.relief = decodedImage(*relief);
            else if (auto image = brushesList->image(name + "Info"))
                if (auto texture = CpuImage::fromImage(*image)) entry.relief = *texture;
            entries.push_back(std::move(entry));
        }
    }
    const std::string folder = m_editor ? "Assets/New Folder/draw/" : platform::persistentDataPath() + "/draw/";
    if (auto files = platform::listFolder(folder, "*.json")) {
        for (const std::string& file : *files) {
            GalleryEntry entry;
            entry.path = file;
            entry.colour = imageFile(withSuffix(file, ".json", ".png"));
            entry.relief = imageFile(withSuffix(file, ".json", "Info.bytes"));
            // Tried after any failure of the .bytes file, whether absent, unreadable or not
            // decodable.
            if (!entry.relief) entry.relief = imageFile(withSuffix(file, ".json", "Info.png"));
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// Builds the gallery over many frames. The dialog may be closed during any wait, so after each one
// it is looked up by name again, and the task ends quietly once it is gone.
platform::Task bufferTemp::onShowDraw() {
    platform::Scene& s = scene();
    if (s.find("ui_showDraw")) co_return;
    platform::SceneObject& holder = dialogHolder(s, m_ui_pos);
    platform::SceneObject* made = s.instantiate("ui_lib", &holder.transform());
    ListDialog* dialog = made ? made->getComponent<ListDialog>() : nullptr;
    if (!dialog) {
        if (made) s.destroy(made);
        platform::logWarning("showDraw: no list dialog");
        co_return;
    }
    // Renamed before the first wait, so that a second "showDraw" in the meantime finds it and
    // returns.
    made->setName("ui_showDraw");
    const float W = getScreenWidthInGame(), S = std::min(W, getScreenHeightInGame());
    dialog->setUp(1, 0.5f * S, 0.2f * S, m_drawPath);
    // Stays frozen while the items arrive one per frame, until the list is complete and laid out.
    dialog->setFrozen(true);
    if (platform::Material* frame = dialog->frameMaterial()) frame->setTexture("_img", m_ui_texture);
    if (m_paper_mat) {
        // A copy, so that the gallery's placement values don't change the canvas's own paper
        // material.
        auto paper = std::make_shared<platform::Material>(*m_paper_mat);
        paper->setFloat("_paper_uv_x", 0.175f);
        paper->setFloat("_paper_uv_y", 0.07f);
        paper->setFloat("_paper_offset_x", 0);
        paper->setFloat("_paper_offset_y", 0);
        paper->setFloat("_width_rate", 0.1f);
        paper->setFloat("_height_rate", 0.25f);
        dialog->setItemMaterial(paper);
    }
    co_await platform::nextFrame();
    co_await platform::nextFrame();
    auto frameObject = [&]() -> platform::SceneObject* {
        platform::SceneObject* o = s.find("ui_showDraw");
        ListDialog* d = listDialogOf(o);
        return d ? d->frameObject() : nullptr;
    };
    // Far off to the left while the list fills; the slide later starts from -0.9 W.
    if (platform::SceneObject* frame = frameObject()) frame->transform().setLocalPosition({-1.9f * W, 0, m_ui_pos});
    auto maskAlpha = [&](float a) {
        if (ListDialog* d = listDialogOf(s.find("ui_showDraw")))
            if (platform::Material* m = d->frameMaterial()) m->setFloat("_a", a);
    };
    maskAlpha(0);
    if (platform::Status made_ = platform::createFolder(platform::persistentDataPath() + "/draw/"); !made_)
        platform::logWarning(made_.message());

    // All previews are read and decoded in this one call; only adding them to the dialog is spread
    // over frames.
    std::vector<GalleryEntry> entries = galleryEntries();
    co_await platform::nextFrame();
    // Without a match the first entry is selected; an empty gallery passes -1 instead.
    int selected = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].path == m_drawPath) selected = static_cast<int>(i);
    for (const GalleryEntry& entry : entries) {
        ListDialog* d = listDialogOf(s.find("ui_showDraw"));
        if (!d) co_return;
        d->addItem(entry.path, entry.colour, entry.relief, 0);
        maskAlpha(0);
        co_await platform::nextFrame();
    }
    ListDialog* d = listDialogOf(s.find("ui_showDraw"));
    if (!d) co_return;
    d->setSelectedIndex(entries.empty() ? -1 : selected);
    d->layOut();
    d->setFrozen(false);

    // The gallery's frame slides in from the left while the mask comes up.
    platform::SceneObject* frame = frameObject();
    if (!frame) co_return;
    frame->transform().setLocalPosition({-0.9f * W, 0, m_ui_pos});
    float alpha = 0;
    // Each frame covers a fifth of the distance left to -0.5 W. With W = 10 the frame goes from -9
    // to -8.2, then -7.56, and stops within 0.1 of -5 without snapping to it.
    for (;;) {
        if (!(frame = frameObject())) co_return;
        platform::Vec3 p = frame->transform().localPosition();
        const float remaining = -0.5f * W - p.x;
        if (std::abs(remaining) <= 0.1f) break;
        p.x += 0.2f * remaining;
        frame->transform().setLocalPosition({p.x, 0, m_ui_pos});
        if (ListDialog* open = listDialogOf(s.find("ui_showDraw"))) open->layOut();
        // Rises by 0.05 a frame and ends near 0.55, after 11 frames, provided the slide lasts that
        // long.
        if (alpha < 0.51f) alpha += 0.05f;
        maskAlpha(alpha);
        co_await platform::nextFrame();
    }
}

// [SECTION] The library's choice ---------------------------------------------------------------

void bufferTemp::openLibraryEntry(const std::string& path) {
    m_librarySelection = path;
    onLoadImage(path);
}

// The path is taken by value because the coroutine goes on after its caller's string may be gone.
platform::Task bufferTemp::importLibraryImage(std::string path) {
    // A new sheet replaces the bottom layer: that tells an import that happened from one that
    // failed and left the painting as it was.
    const DrawLayer* before = m_layerList.empty() ? nullptr : m_layerList.front().get();
    platform::TaskHandle imported = startTask(loadImage(path));
    co_await imported;
    const DrawLayer* after = m_layerList.empty() ? nullptr : m_layerList.front().get();
    // The earlier pointer is only compared, never followed, as its layer may have been freed
    // during the load. A failed import keeps the painting's file path.
    if (after != before) m_filePath.clear();
}

// [SECTION] Layer thumbnails ---------------------------------------------------------------------

void LayerThumbnail::onDestroy() {
    // The colour image is a descendant of the picture, so only the picture is destroyed and both
    // pointers are cleared.
    if (m_picture) m_picture->destroy();
    m_picture = nullptr;
    m_colour = nullptr;
}

// Meant to be called repeatedly: an open menu gets missing thumbnails made and all of them
// refreshed, a closed one only has its existing pictures moved away.
void bufferTemp::updateLayerThumbnails() {
    if (draw_image != 0) return;
    platform::SceneObject* button = scene().find("layer_button");
    LayerMenu* menu = button ? button->getComponent<LayerMenu>() : nullptr;
    if (!menu) return;
    layer_menu = button;
    constexpr float kSide = 105;
    const bool open = menu->isOpen();
    for (std::size_t i = 0; i < m_layerList.size(); ++i) {
        DrawLayer& entry = *m_layerList[i];
        // Layers run leftwards from the bottom one: index 0 at 0, index 2 at -210.
        const float x = -kSide * static_cast<float>(i);
        LayerThumbnail* thumb =
            entry.ui && !entry.ui->destroyPending() ? entry.ui->getComponent<LayerThumbnail>() : nullptr;
        if (!open) {
            // Parked above the screen's top edge, out of view.
            if (thumb && thumb->m_picture) thumb->m_picture->setAnchoredPosition({x, 250});
            continue;
        }
        if (!entry.ui) {
            platform::SceneObject* made = scene().instantiate("layer_ui", &button->transform());
            thumb = made ? made->getComponent<LayerThumbnail>() : nullptr;
            if (!thumb) {
                if (made) scene().destroy(made);
                // The entry's object stays null, so the next call tries again.
                continue;
            }
            entry.ui = made;
            if (platform::Element* parent = menu->thumbnailParent()) {
                auto& picture = parent->add<platform::ImageElement>("layer_ui");
                picture.setObject(made);
                picture.setColor({0.94f, 0.92f, 0.87f, 1});
                picture.setZ(4);
                // Inside the frame the layer's picture over a paper ground, so a blank layer
                // shows as blank paper and not as the frame's colour.
                auto& ground = picture.add<platform::ImageElement>("layer_ground");
                // The ground and the colour image let the pointer through, so that a press lands
                // on the frame, which carries the thumbnail's object.
                ground.setRaycastTarget(false);
                ground.setAnchors({0, 0}, {1, 1});
                // Stretched to the frame less 6 units each way: 99 inside 105, which leaves the
                // frame's colour visible as a border.
                ground.setSizeDelta({-6, -6});
                ground.setColor({0.94f, 0.92f, 0.87f, 1});
                auto& colour = ground.add<platform::ImageElement>("layer_colour");
                colour.setRaycastTarget(false);
                colour.setAnchors({0, 0}, {1, 1});
                colour.setSizeDelta({0, 0});
                colour.setColor({1, 1, 1, 1});
                thumb->m_picture = &picture;
                thumb->m_colour = &colour;
            }
        }
        if (!thumb) continue;
        // Written on every refresh because a layer's index changes when the stack does; the third
        // layer is "layer:2".
        thumb->m_id = "layer:" + std::to_string(i);
        if (!thumb->m_picture) continue;
        // A layer without targets shows as the blank layer it stands for.
        if (thumb->m_colour) {
            const DrawLayer* blank = entry.hasStorage() ? nullptr : dabRenderer().blankLayer();
            // Also set on every refresh, so a layer that gains or loses its targets shows the
            // right picture. If no blank layer is available the texture is null.
            thumb->m_colour->setTexture(entry.hasStorage() ? entry.layer : blank ? blank->layer : nullptr);
        }
        // The current layer is drawn 115.5 units wide at a spacing of 105, so it overlaps its
        // neighbours slightly.
        const float scale = static_cast<int>(i) == layer_id ? 1.1f : 1.0f;
        thumb->m_picture->setScale({scale, scale});
        thumb->m_picture->setSizeDelta({kSide, kSide});
        // Also brings back a picture parked at 250 while the menu was closed.
        thumb->m_picture->setAnchoredPosition({x, -kSide});
        // The current layer's frame stands out.
        thumb->m_picture->setColor(static_cast<int>(i) == layer_id ? platform::Color{0.98f, 0.78f, 0.3f, 1}
                                                                   : platform::Color{0.94f, 0.92f, 0.87f, 1});
    }
}

}  // namespace gesso
