#pragma once

// The canvas engine: one class that owns the painting. Its members are split by concern into
// files of this folder:
//   buffer_temp.cpp   construction, the engine's calls (start, steps, overlay)
//   startup.cpp       Start1, the start-up sequence
//   coords.cpp        coordinate spaces, the screen-to-canvas mapping, the view pivot
//   surface.cpp       the surface mesh (setScene), texture configuration, config_scale
//   bundle.cpp        the shader bundle: Encrypt / Decipher, drawImage_f, the code hand-shake
//   paints.cpp        paint presets (add_paint) and the brush record side of onLoadDraw
//   commands.cpp      onButton
//   settings.cpp      the settings record at start-up and "saveSystemInfo"
//   input.cpp         the per-frame step: pointer input, the stroke queue, picks, the light
//   fixed_step.cpp    the fixed-rate step (drying, screen change, sampling) and the overlay pass
//   stroke.cpp        camMove, the stroke engine, and its geometry functions
//   dab_render.cpp    brush textures, the brush values of the passes, the dab renderer's hand-over
//   (dab_renderer.cpp, its own type: the passes of a stroke's start, segments and merge)
//   gpu_steps.cpp     fills and the resting values of the layer material, shared by the above
//   host_pen.cpp      pen events of the host activity, the input-type cycle
//   view_gestures.cpp pan, zoom and turn of the view; the key-held value drags
//   sheet.cpp         a new sheet, clearing it, the paper material and the light
//   documents.cpp     artwork files, autosave, PNG export, the library walk, import, replay
//   layers.cpp        the layer stack, the undo history, the full recomposite, reDraw, clear

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brushes/data_info.h"
#include "brushes/paint_info.h"
#include "canvas/dab_renderer.h"
#include "canvas/tile_history.h"
#include "documents/artwork_file.h"
#include "documents/sys_info.h"
#include "platform/files/bytes.h"
#include "platform/gpu/compute_program.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/math/vec.h"
#include "platform/resources/asset_package.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "platform/tasks/task.h"

namespace platform {
class Camera;
class ImageElement;
class Scene;
class SceneObject;
struct OverlayHit;
struct PenState;
}  // namespace platform

namespace gesso {

// A point of a stroke: message code, screen position (later canvas pixels) and pressure, or -1
// when the source has none. Shared between the point list and the message that carries it.
struct DrawPoint {
    int what = 0;
    float x = 0;
    float y = 0;
    float p = -1;
};

// A stroke message: its code and the point it is about.
struct MsgClass {
    int what = 0;
    std::shared_ptr<DrawPoint> obj;
};

// A layer: its colour, paint height and paint information, each a canvas-size target. A blank
// layer has none of them until something is written into it (bufferTemp::ensureStorage); every
// reader takes a layer without them as the blank layer it stands for.
struct DrawLayer {
    std::shared_ptr<platform::RenderTarget> layer;
    std::shared_ptr<platform::RenderTarget> data;
    std::shared_ptr<platform::RenderTarget> info;
    float p = 0;
    int t = 0;
    int index = 0;
    std::string title;
    platform::SceneObject* ui = nullptr;
    // The history of the layer's index (shared by the layer and its records), and what a
    // history record keeps (records only).
    std::shared_ptr<LayerTrack> track;
    std::shared_ptr<TileStep> step;
    bool hasStorage() const { return layer && data && info; }
};

class bufferTemp;

// A dialog or panel of the interface that takes the pointer while it is dragged on it: a list
// dialog, the colour plane or hue strip, a slider. The per-frame step hands it the press (type
// 1), the drags (6) and the release (5) in screen pixels.
class PointerReceiver : public platform::Component {
public:
    virtual void onMouse(float x, float y, int type, int tools) = 0;
    // A panel keeps the pointer as a touched panel; a list dialog as the dialog.
    virtual bool isPanel() const { return false; }
    virtual bool isSlider() const { return false; }
    virtual float value() const { return 0; }
    // What the value drags of the held keys change: a slider's position, the colour of the
    // colour plane or the hue strip (hue, saturation, value, each 0..1), the panel redrawn
    // (1: with its content), and its width and height in game units for placing it.
    virtual void setValue(float /*unused*/) {}
    virtual platform::Vec3 hsv() const { return {}; }
    virtual void setHsv(platform::Vec3 /*unused*/) {}
    virtual void relist(int /*unused*/) {}
    virtual platform::Vec2 extent() const { return {}; }
    // Non-zero while the receiver is busy with a drag of its own; a press then passes it by.
    int mouse_t = 0;
};

// A row of a settings page, or a layer thumbnail: a press on it in the interface sends its id.
class RowReceiver : public platform::Component {
public:
    virtual void onButton(const std::string& id) = 0;
    std::string m_id;
};

// What closes a dialog or a page (on its backdrop or its frame). `time` guards against closing
// in the frames right after it opened; a press on the backdrop sets it to 0 before closing.
class CloseReceiver : public platform::Component {
public:
    virtual void onClose(const std::string& text) = 0;
    int time = 30;
};

// The platform's patch set, written into the deciphered shader bundle in stages, one a frame.
// Each stage decodes a Base64 text, copies its first 20 bytes to an offset and then overwrites
// that byte and some that follow with fixed values.
struct PatchStage {
    std::string base64;
    std::size_t offset = 0;
    std::vector<std::pair<std::size_t, std::uint8_t>> overwrites;  // (position after offset, value)
};

class PatchSet {
public:
    virtual ~PatchSet() = default;
    virtual const std::vector<PatchStage>& firstStages() const = 0;
    virtual const std::vector<PatchStage>& secondStages() const = 0;
    // Frame tasks writing the first and the second set into the engine's dataBytes.
    platform::Task set_data0(bufferTemp& engine) const;
    platform::Task set_data1(bufferTemp& engine) const;
};

// Keys of the shader bundle and of artwork files: settings whose defaults come with the build.
std::string bundleKey();
std::string artworkKey();

// What an export to a path came to: the files written (all of them, or none) or the problem.
struct ExportOutcome {
    bool finished = false;
    std::string error;
    std::vector<std::string> written;
};

// The files of an export to colourPath: the colour PNG, and with the relief its two maps beside
// it (NAME_height.png, NAME_normal.png).
std::vector<std::string> exportFiles(const std::string& colourPath, bool relief);

// The settings page that a menu command opens ("listDraw" -> "Image_ui_list_button"), or empty.
std::string menuPageName(const std::string& command);

class bufferTemp : public platform::Component {
public:
    bufferTemp();
    ~bufferTemp() override;

    // --- The engine's calls ------------------------------------------------------------------
    void start() override;
    void frameStep() override;
    void fixedStep() override;
    void overlayPass() override;
    // Frames are wanted while a countdown runs (drying, the input cool-down, the brush outline
    // fading), queued messages or wheel turns wait, a stroke or a drag is under way, or the
    // screen changed size; a resting canvas wants none.
    bool wantsFrames() const override;

    // --- Start-up -----------------------------------------------------------------------------
    platform::Task Start1();
    // The steps of Start1, in its order (startup.cpp).
    void chooseCanvasSize();
    void resetSizesAndKernels();
    void makeStartupTargets();
    void showFirstContents();
    void loadBundleAndBrushPackage();
    void applyStartupSettings(const std::string& workFolder);
    void placeStartupScene();
    void startupBrushAndPaints();
    void startLightSensorsAndPanels();
    void startInputAndInterfaceTexture();
    void finishStartup();
    // Start-up has run to its end.
    bool startupFinished() const { return m_startTask && m_startTask.done(); }
    // The largest brush size for a canvas: a quarter of its width and height together, kept
    // within 200 to 500 pixels.
    static float drawSizeFor(int width, int height);
    // The UI unit from the screen's density, and the safe area in game units.
    void updateUiUnit();
    void updateScreenRect();
    // The fixed panels of start-up (each only when its object exists) and the colour swatch.
    void layoutFixedPanels();
    void layoutColourSwatch();

    // --- Coordinate spaces (main camera, screen size and camera position read at each call) ---
    static float screenXtoGame(float x);
    static float screenYtoGame(float y);
    static float gameXtoScreen(float x);
    static float gameYtoScreen(float y);
    static float getScreenWidthInGame();
    static float getScreenHeightInGame();
    // The scene whose main camera the conversions read (the first engine instance sets it).
    static void setCoordinateScene(platform::Scene* scene);
    // A screen point on the canvas, in canvas pixels.
    platform::Vec2 screenToCanvas(float x, float y) const;
    // The view pivot "mapCon", made when the scene has none.
    platform::SceneObject& viewPivot();
    // The view pivot procedure: the gesture changes the pivot through `change`.
    void pivotView(platform::Vec3 pivot, const std::function<void(platform::Transform&)>& change, float limitX,
                   float limitY);
    // The soft picture of the interface behind the panels.
    void backdropRefresh();
    // The whole sheet inside the screen, centred, its aspect kept and unturned: at start, on a
    // new sheet, an opened artwork or image and a resized window, and on Ctrl+0.
    void fitView();

    // --- Surface and textures -------------------------------------------------------------------
    void setScene(int c_type, int w1, int h, int size_x, int size_y);
    // Removes the surface and builds it again for the settings' surface level.
    void rebuildSurface();
    void setSceneForLevel(int level);
    std::shared_ptr<platform::RenderTarget> config_renderTexture(std::shared_ptr<platform::RenderTarget> tex,
                                                                 int wrap_type, int type, const char* id);
    std::shared_ptr<platform::CpuImage> config_texture(std::shared_ptr<platform::CpuImage> tex, int wrap_type, int type,
                                                       const char* id);
    float config_scale(platform::Vec3 s);

    // --- Shader bundle ----------------------------------------------------------------------------
    static platform::Bytes Encrypt(platform::ByteView content, const std::string& key);
    static platform::Bytes Decipher(platform::ByteView content, const std::string& key);
    platform::Task drawImage_f(int unused);
    // The patch class of the platform the run reports, or none.
    static const PatchSet* platformPatchSet();

    // --- Brushes and paints -------------------------------------------------------------------------
    PaintInfo& add_paint(const std::string& str, const std::string& group, const std::string& path);
    void onLoadDraw(const std::string& path);
    // The texture side of onLoadDraw: shape, grain and paint-stroke textures of m_info.
    void loadBrushTextures();

    // --- Commands -------------------------------------------------------------------------------------
    void onButton(const std::string& command);
    // "paintButton": the next paint preset.
    void nextPaint();
    // A brush record command that steps one mode of the brush through 0..last; the captions are
    // refreshed before or after the brush is stored ("show_image"), or not at all.
    enum class BrushRefresh { None, Before, After };
    void stepBrushMode(int data_info::*field, int last, BrushRefresh refresh, bool storesBrush);
    // "shape_button", "grain_button", "paint_button": the next texture of the library's set.
    void nextBrushTexture(const std::string& command);
    // The names of a brush texture set ("shape", "grain") in the library's order, and the name
    // after the current one (the first after the last, or when the current one is not there).
    static const std::vector<std::string>& brushTextureNames(const std::string& set);
    static std::string nextTextureName(const std::vector<std::string>& names, const std::string& current);
    // "draw", "daub", "e" and "draw_temp": the tool, its remembered brush, both toolbars' marks.
    void selectTool(const std::string& command);
    // A menu command: its settings page built (unless open) and placed.
    void openMenu(const std::string& command);
    // "size_button": the next detail level of the surface mesh.
    void nextSurfaceLevel();
    // "exit_button" with strokes that no artwork file holds: the autosave written, then the end.
    platform::Task exitKeepingUnsavedWork();
    // "loadFromPNG" and "web".
    void showImportFolder();
    void showWebNote();
    // Slider handlers of the settings rows and the scene's sliders.
    void OnColor_houdu(float v);
    void OnColor_blend(float v);
    void OnColor_light(float v);
    void OnColor_spend(float v);
    void OnColor_size(float v);
    void OnColor_grain_scale(float v);
    void OnColor_grain_light(float v);
    // "paper_screen": the autosaved painting, when there is one, and the default brush.
    void resumeAutosave();
    // "clear_button", "exit_button": the autosave goes and the sheet is cleared.
    void clearSheetAndAutosave();
    // A file handed to the program: an image is imported, anything else opened as an artwork.
    void openFile(const std::string& path);
    // A file dropped on the window: opened as openFile does, the current painting autosaved
    // first when it has strokes the autosave does not hold. A file that cannot be read shows
    // the note of a failed open and the painting stays, under its own name.
    void openDroppedFile(const std::string& path);
    // Strokes that neither the artwork file nor the autosave hold, and strokes since the artwork
    // was last saved, opened or made.
    bool hasUnwrittenStrokes() const;
    bool hasUnsavedStrokes() const;
    // Asked when the program is to close: true when it may close now. With unwritten strokes the
    // autosave starts first and the answer is false until it has ended (written or failed).
    bool readyToClose();

    // --- Pointer input and the stroke queue (input.cpp) --------------------------------------------------
    // Appends the message about the point and starts the stroke task when it is idle.
    void postMessage(const std::shared_ptr<DrawPoint>& point, int code);
    // A new point appended to the point list (emptied first for a stroke start) and posted.
    void postPoint(float x, float y, float p, int code);
    enum class PointerUse { Press, StrokeStart, Move, Release };
    platform::Vec2 pointerPosition(PointerUse use) const;
    static PointerReceiver* receiverOf(platform::SceneObject* object);
    void stylusScan();
    void mouseTakesInputBack(const platform::PenState& pen, bool noTouches);
    void followPenEnd();
    // Keys of the per-frame step; true when one of them ends the step.
    bool keyboardShortcuts();
    // Press handling and the stroke start; true when the step ends.
    bool pressAndStrokeStart();
    bool handlePress();
    struct PressHits {
        platform::SceneObject* collider = nullptr;
        // Elements of the interface under the mouse, topmost first.
        std::vector<platform::OverlayHit> overlay;
    };
    PressHits hitTest(platform::Vec2 screenPoint);
    // The elements of the interface under a screen point, inside the canvas "Canvas".
    static std::vector<platform::OverlayHit> interfaceHits(platform::Vec2 screenPoint);
    // A press on the interface: the row or closer on top takes it (closers only when asked).
    void pressOnInterface(const std::vector<platform::OverlayHit>& hits, bool withClosers);
    // A press on a collider, by its tag: a background closes or goes, a touch area or the brush
    // gallery takes the pointer, anything else is a command by the object's name.
    void pressOnCollider(platform::SceneObject& object, platform::Vec2 screenPoint);
    // The release, the stroke end and the two-finger gesture; true when the step ends.
    bool releaseAndGesture();
    // One stroke sample at the pointer, or the drag of a dialog or panel.
    void moveSampling(bool withStatus);
    void applySliderEffects(platform::SceneObject& slider);
    void showSliderStatus(platform::SceneObject& slider);
    void colourPick(platform::Vec2 screenPoint);
    void imagePick(platform::Vec2 screenPoint);
    void gyroscopeLight();
    // The colour swatch shows the brush colour (or the picked image) and the colour plane takes it.
    void showBrushColour();
    // A status text in the note toast: the note line alone (dlg empty), or also on the panel that
    // the template dlg names ("noteText_show" for showNote). Always logged as well.
    void showText(const std::string& text, const std::string& dlg = "");
    void showNote(const std::string& text);
    void hideText(const std::string& text, const std::string& dlg);
    // A value as the status texts show it: two decimals.
    static std::string twoDecimals(float v);
    // The layer menu's thumbnails.
    void updateLayerThumbnails();
    // View gestures and held-key drags.
    void rightDragContinue();
    void rightDragStartStop();
    bool keyHeldViewDrags();
    // The parts of keyHeldViewDrags: the Z or X drag ended by a release or begun by a press, the
    // Z pan, the X turn and zoom, the F colour plane, the T, S, V and H value drags. Those that
    // return true end the per-frame step.
    void endOrStartKeyHeldDrag();
    bool panWithPointer();
    bool turnAndZoomWithPointer();
    bool placeColourPlaneAtPointer();
    bool valueDrags();
    // One value drag: the panel (nullptr when missing) takes the dragged values A (horizontal)
    // and B (vertical), and the status shows the value.
    void dragThickness(PointerReceiver* slider, float A);
    void dragBrushSize(PointerReceiver* slider, float A);
    void dragSaturationAndBrightness(PointerReceiver* plane, float A, float B);
    void dragHue(PointerReceiver* plane, PointerReceiver* index, float A, float B);
    bool twoFingerGesture();
    void wheelZoom();
    // Wheel notches gathered by the per-frame step for the next fixed step.
    float m_wheelPending = 0;
    // The fixed-rate step's drying pass of a dynamic paint.
    void dryingPass();

    // --- Host pen events (host_pen.cpp) -----------------------------------------------------------------
    // One pen event of the host activity, as JSON text.
    void addPoint(const std::string& c_str);
    // Asks the host activity to run its "test" method.
    void OnPen(float c_str);
    void onSide(float c_value);
    // "drawToolsType": the next input-type choice (the host pen only on Android).
    void cycleInputType();

    // --- Stroke engine (stroke.cpp) ------------------------------------------------------------------------
    platform::Task camMove(int type);
    // The tip extent T, the step length S and the margin M of the brush at the smoothed pressure.
    struct StrokeSteps {
        int T = 0;
        float S = 1;
        int M = 50;
    };
    StrokeSteps strokeSteps() const;
    float widthFactor() const;
    // The number a float's integer part has here: truncated toward zero; infinities and values
    // beyond int give -2147483648.
    static int integerPart(float v);
    void strokeStart(const DrawPoint& point, float& xbak, float& ybak);
    void strokeSegment(const DrawPoint& target, float& xbak, float& ybak);
    // The steps of a segment: the direction turned toward the target, the work region of the
    // dab-material mode (none when it falls off the canvas), the dabs placed along the path
    // at the step length, and the segment handed to the renderer to finish.
    void steerTowards(float xbak, float ybak, float tx, float ty, bool compute);
    std::optional<WorkRegion> segmentWorkRegion(float tx, float ty, int margin) const;
    // Places the dabs from (xbak, ybak) toward the target; returns the box of the last compute
    // dab, or -1.
    int placeSegmentDabs(const DrawPoint& target, float& xbak, float& ybak, float step, const WorkRegion& region,
                         bool compute, const BrushValues& brush);
    // The placement block of a dab of the given size at (px, py), and its position in tip
    // units (sx, sy).
    void dabPlacement(float px, float py, float size, float (&addr)[20], float& sx, float& sy) const;
    Dab regionDab(float px, float py, int D, const WorkRegion& region, float targetPressure, float lift = 1);
    ComputeDab computeDabAt(float px, float py, int D, float targetPressure);
    // After each dab: the textures turn by their rotation steps and the pressure eases toward
    // the target's.
    void advanceTip(float targetPressure);
    // How far the tip is lifted from the smoothed pressure (1 pressed as that, 0 off the paper):
    // a falling pen pressure shows within a few dabs, not only after a hundred.
    float liftFactor() const;
    // The tip's width in pixels at the current pressure, lifted by the given factor.
    int dabWidth(float lift) const;
    // The stroke end at the release point: the stretch of the path the pen still trails behind
    // is laid with the tip lifting off toward it, then the stroke is merged.
    void strokeEnd(const DrawPoint& release, float& xbak, float& ybak);
    void strokeTail(const DrawPoint& release, float& xbak, float& ybak);
    // The paint amount of the next dab: the pressure, or the taper of the first 30 points.
    float dabAmount() const;
    // A stroke start takes the colour plane off the canvas when it is showing.
    void hideColourPlane();
    // The autosave of every 32nd stroke end.
    void startAutosave();
    static float getLineLen(float x1, float y1, float x2, float y2);
    static float getRotate(float x1, float y1, float x2, float y2);
    static float lerp_angle(float a1, float a2, float rate);
    static std::shared_ptr<DrawPoint> getLinePosFloat(float r, float len);

    // --- GPU side of painting (dab_render.cpp) ---------------------------------------------------------------
    // The dab renderer, working on this engine's targets and materials (made at first use).
    DabRenderer& dabRenderer();
    // The values of the brush and the paint preset that the renderer's passes take.
    BrushValues brushValues() const;
    // The pick-up rate of the dab material at the current pressure: a tool other than the
    // paint brush takes up more the lighter it is pressed.
    float brushBlendRate() const;
    // Stroke end: the stroke merged into the current layer and the whole canvas recomposited.
    void strokeEndMerge();
    // After the undo step: the working copies reloaded from the current layer.
    void reloadWorkingCopies();
    // The values of the brush and the paint preset for the kernels.
    void pushKernelBrushValues();
    const PaintInfo* selectedPaint() const;
    // The paper, shape or grain textures' names and sizes reach the kernels.
    void pushKernelTextures();
    // A brush with a dynamic tip on a canvas model above 0 takes its shape from the pen model's camera.
    void useDynamicTip();
    // When set, the centre (canvas pixels) and the amount of every dab placed are kept here.
    bool m_recordDabs = false;
    std::vector<DrawPoint> m_dabLog;

    // --- Shared GPU steps (gpu_steps.cpp) -------------------------------------------------------------------
    // A fill: "_Color" then a blit of mat_a through the fill material in mode 0.
    void fillTarget(platform::RenderTarget* target, platform::Color color);
    // The layer material's "uv" and "uv_rect" back to (1, 1, 0, 0) and (0, 0, 1, 1).
    void resetLayerUv();
    // An 8-bit RGBA target of at least 1 x 1, or nullptr (logged) when the GPU cannot make it.
    static std::shared_ptr<platform::RenderTarget> makeTarget(
        int width, int height, bool randomWrite = false, platform::TextureWrap wrap = platform::TextureWrap::Clamp);
    // The paper values of the settings on the paper material, and the paper's placement on a
    // material (the paper scale over the canvas size, no offset).
    void pushPaperSettings();
    void pushPaperPlacement(platform::Material* material);
    // A sheet's own copies of the paper materials, and the dab material's first values.
    void freshSheetMaterials();
    // The first contents of a sheet's targets, the first paint colour in the brush.
    void firstSheetContents();
    // The four kernels of the compute program by name.
    void findKernels();
    // The current layer, or nullptr when layer_id is not an index of the stack.
    DrawLayer* currentLayer();
    // The layer's three targets, made blank when it has none yet: called where a write into a
    // layer starts (a stroke, a fill, an import, a restore). False, logged, when the GPU cannot
    // make them; the layer then stays as it was.
    bool ensureStorage(DrawLayer& l);
    // The stroke's layer gets its targets before the first dab; a stroke of the compute kernels
    // gives them to every layer, whose kernels read each layer at the canvas's pixels. False
    // when the current layer has no targets and cannot get them.
    bool prepareStrokeLayers();
    // For tests and comparisons: false gives every layer its targets as it is made, as before
    // blank layers waited for their first paint.
    static inline bool s_storageOnDemand = true;
    // A layer's target copied into dst, or dst filled with what a blank layer holds there.
    void copyPlane(const std::shared_ptr<platform::RenderTarget>& plane, platform::RenderTarget* dst,
                   platform::Color blank);
    // A layer's target's pixels, or the canvas-size pixels a blank layer holds there.
    platform::Bytes planePixels(const std::shared_ptr<platform::RenderTarget>& plane, platform::Color blank);
    // Pixels of a target filled with the colour, as they read back: each channel to the nearest of
    // 256 steps.
    static platform::Bytes filledPixels(int width, int height, platform::Color colour);
    static constexpr platform::Color kBlankColour{1, 1, 1, 0};
    static constexpr platform::Color kBlankHeight{0, 0, 0, 0};
    static constexpr platform::Color kBlankInfo{1, 1, 0, 1};

    // --- Layers and the undo history (layers.cpp) -----------------------------------------------------------
    // The layer of that index (of the stack) becomes the current one: the layer menu marks it
    // and the working copies hold it.
    void makeLayerCurrent(int index);
    // "layer:" + N, "clear_layer", "drop_layer", "humidity_left" / "humidity_right", "back", "next",
    // "updateLayer".
    void selectLayer(const std::string& command);
    void clearLayer();
    void dropLayer();
    void humidity(float amount);
    void undo();
    void redo();
    void updateLayer();
    // A history record of the layer: the tiles it changed since its previous record, and the
    // stack order.
    void saveLayer(DrawLayer& source);
    std::shared_ptr<DrawLayer> copyLayer(const DrawLayer& source);
    // The redo tail and the memory budget, before the undo step of a stroke end.
    void trimHistory();
    // The oldest record goes, its tiles becoming its layer's base while they are needed.
    void dropOldestRecord();
    // The painting as it is now becomes where the history starts: an opened artwork or an
    // imported picture, which undo must not take away.
    void startHistoryHere();
    // A change to a layer's pixels that the history must know of: a rectangle of canvas pixels,
    // or the whole layer.
    void layerChanged(DrawLayer& changed, const WorkRegion& region);
    void layerChanged(DrawLayer& changed);
    // The bytes the history's records and the bases of their layers take on the GPU.
    std::size_t historyBytes() const;
    // The history's budget in bytes, from the settings.
    std::size_t historyBudget() const;
    // The snapshot record k stands for, put together in the tiles of the places into dest. A dest
    // without targets gets them only when one of the places holds paint; false when it cannot.
    bool restoreTiles(int k, const LayerTrack& track, const std::vector<int>& places, DrawLayer& dest);
    TilePool m_tilePool;
    TileTriple m_blankTiles;
    // The full recomposite: texture filled with the paper colour, then every layer from the bottom.
    void fullRecomposite();
    // The per-layer loop of the full recomposite alone.
    void recompositeLayers();
    // The frame task that waits two frames and refreshes the backdrop.
    platform::Task clear();
    // layer and m_paperInfo_bak from the current layer's colour, tempBufferHeight from its height.
    void refreshMirrors();

    // --- Layers, sheet, layout and replay ---------------------------------------------------------------
    void reDraw(int type);
    void onPaperMat_f(int type);
    // A new sheet of m_width x m_height (sheet.cpp); false when it cannot be made (see newSheet).
    bool onSetPaper(const std::string& unused);
    // A new sheet of that size with one blank layer. Every target of the new sheet is made before
    // any old one goes: when one cannot be made, the painting stays whole (layers, history, size)
    // and the note "noteTitle: W x H: Not enough memory" shows; false then.
    bool newSheet(int width, int height, std::string_view noteTitle = "New Canvas");
    // The targets of a sheet of a size, all made together: the canvas-size working copies and
    // paint information, the colour buffers, and the CPU image beside them.
    struct SheetTargets {
        std::shared_ptr<platform::CpuImage> texCopy;
        std::shared_ptr<platform::RenderTarget> tempBuffer, tempBufferHeight, colorBuffer, m_colorBuffer, texture,
            texture_t, tex_t, layer, buffer_layer, m_paperInfo, m_paperInfo_t, m_paperInfo_copy, m_paperInfo_bak;
        bool complete() const;
    };
    // Made targets are logged where one fails and the others are still made; start-up takes what
    // it gets, a new sheet only a complete set.
    static SheetTargets makeSheetTargets(int width, int height);
    void useSheetTargets(SheetTargets&& made);
    // newSheet in its two halves: everything made (or the note shown and nothing changed), then
    // the old sheet replaced.
    struct NewSheet {
        SheetTargets targets;
        std::shared_ptr<DrawLayer> firstLayer;
        std::shared_ptr<platform::RenderTarget> heightScratch;
        int width = 0, height = 0;
    };
    std::optional<NewSheet> makeNewSheet(int width, int height, std::string_view noteTitle);
    void replaceSheet(NewSheet&& made);
    // For tests: how many more sheet targets (makeSheetTargets, and a new sheet's first layer when
    // layers get their targets at once) may
    // be made before each further one fails as if the GPU had no memory; -1 for no such limit.
    static inline int s_sheetTargetsLeft = -1;
    // For tests and comparisons: false gives the stroke colour (tempBuffer) a canvas-size target
    // of its own instead of sharing buffer_layer's.
    static inline bool s_sharedScratchTargets = true;
    // The surface tiles of this canvas object go (those of other canvases stay); "map" is reset.
    void removeOwnSurface();
    // "paper_b", "paper_c", "paper_d": the default brush and a new sheet of a fixed size.
    void newSheetOfSize(int width, int height);
    // "newCanvas" and "paper_a": the new-sheet dialog and a sheet of the size typed into it.
    void showNewSheetDialog();
    void newSheetFromDialog();
    // Why a sheet of that size cannot be made, or empty: each side within the GPU's largest
    // texture and kMaxSheetSide, and at most kMaxSheetPixels in all (a sheet holds about twenty
    // canvas-size targets, plus three per layer and per history record).
    // The reason is said in English for the log, or in the interface's language for a note.
    enum class Wording { Log, Interface };
    static std::string sheetSizeProblem(int width, int height, Wording wording = Wording::Log);
    // The paper material by canvas type, and the paper setters of the light menu.
    void onPaperMat();
    void pushPaperTextures();
    void onPaperMat_smoothess(float v);
    void onPaperMat_metallic(float v);
    void onPaper_smoothess(float v);
    void onDiluteRate(float v);
    // The rows "_ambient_occlusion", "_paper_grain_scale", "_map_scale", "_paper_ambient", "paperScale".
    void onPaperRow(const std::string& row, float v);
    // The light: manual angles or the gyroscope; the commands and the menu rows that move it.
    void applyLight(bool manualOnly);
    void onLightCommand(const std::string& command);
    void onLightRow(const std::string& row, float v);
    // The whole screen brought up to date (colour.cpp; the interface's ScreenLayout places the
    // panels); nothing during an image replay.
    void relist_ui();
    // One settings page placed (0 left, 1 right, 2 centre), and a new page sized for the screen.
    void put_menu(platform::SceneObject* image, int type);
    platform::SceneObject* config_menu(platform::SceneObject* image, int type);

    // --- Colour (colour.cpp) ----------------------------------------------------------------------------
    // The two current-colour buffers filled with the colour, and the brush material's colour.
    void refillColour(platform::Color c);
    void OnColor_r(float v);
    void OnColor_g(float v);
    void OnColor_b(float v);
    void OnColor_a(float v);
    // A number field's text, 0..255 in steps of 1/256; false (the colour unchanged) for a text
    // that is not a number in that range.
    bool on_r_value(const std::string& text);
    bool on_g_value(const std::string& text);
    bool on_b_value(const std::string& text);
    static std::optional<float> channelFromText(std::string_view text);
    // The setting a slider sets, by the slider's name (input.cpp).
    static std::string settingSliderName(const std::string& name);
    // A palette button: its image's colour becomes the current one.
    void OnColor(const platform::ImageElement& button);
    void OnButton_str(const platform::ImageElement& button, const std::string& text);
    // "color": the colour plane shown or hidden; "colors_button": the other colour panel.
    void toggleColourPlane();
    void swapColourPanels();
    // "hide_interface": the fixed panels taken off the screen, or brought back.
    void toggleInterface();
    platform::Task drawImage(int unused);

    // --- Documents (documents.cpp) -------------------------------------------------------------------------
    // Where saved artworks and PNG exports go on this platform.
    std::string artworkFolder() const;
    std::string exportFolder() const;
    // The size of the sheet's targets (m_width x m_height once they exist).
    int sheetWidth() const { return texture ? texture->width() : m_width; }
    int sheetHeight() const { return texture ? texture->height() : m_height; }
    // A render target's pixels (read straight from it), and canvas-size pixels into a target.
    platform::Bytes targetPixels(const std::shared_ptr<platform::RenderTarget>& target);
    void uploadPixels(const platform::Bytes& pixels, const std::shared_ptr<platform::RenderTarget>& target);
    // A camera on the holder that films the canvas into the target as the "uiTarget" camera
    // does (its settings copied), framed on the canvas at its current scale: the PNG export and
    // the brush preview's picture.
    platform::Camera& addCanvasCamera(platform::SceneObject& holder,
                                      const std::shared_ptr<platform::RenderTarget>& target);
    // The save task: 1 the artwork ("save", "save_as"), 2 the autosave, 0 the PNG export.
    platform::Task OnShow(int type);
    // "saveToPNG" and "saveReliefPNG": the next numbered export in the export folder, with a note.
    platform::Task exportPng(bool relief);
    // The painting lit as on screen into out (left empty on failure): at twice the canvas size,
    // or with its long side longSide pixels when that is above 0.
    platform::Task renderExport(std::shared_ptr<platform::Image> out, int longSide = 0);
    // The export to colourPath (and with relief the height and normal maps beside it), whole or
    // not at all; no note: the caller reports the outcome.
    platform::Task exportImages(std::string colourPath, bool relief, std::shared_ptr<ExportOutcome> outcome);
    // "load": the artwork m_filePath names; false when nothing changed.
    bool loadArtwork();
    // The two previews of an artwork file.
    bool getImage(const std::string& path, std::shared_ptr<platform::CpuImage>& colour,
                  std::shared_ptr<platform::CpuImage>& thickness);
    // The library's entries, walked from its folders, with their quarter-size pictures.
    struct LibraryItem {
        std::string path;
        std::shared_ptr<platform::RenderTarget> colour;
        std::shared_ptr<platform::RenderTarget> thickness;
    };
    std::vector<LibraryItem> m_libraryEntries;
    platform::Task onShowLib();
    // The library's choice of an entry: an artwork opened, or an image imported. The entry chosen
    // last is kept apart from m_filePath, which changes only when an artwork is opened or saved.
    void openLibraryEntry(const std::string& path);
    std::string m_librarySelection;
    // A picture of the library imported as a new painting, which "save" then writes as a new
    // artwork instead of over the one that was open.
    platform::Task importLibraryImage(std::string path);
    void onLoadImage(const std::string& path);
    void loadImageFile(const std::string& path);
    platform::Task loadImage(std::string path);
    // "saveDraw" and "show_image": the brush preset stored as a copy or in place, then previewed.
    void saveBrushCopy();
    void saveBrushInPlace();
    bufferTemp* previewBrush(bool inPlace);
    struct StrokeRecordPoint {
        float x = 0, y = 0, p = 0;
        int code = 0;
    };
    void startReplayPass(const std::vector<StrokeRecordPoint>& points);
    void showReplayPaper(float uvX, float uvY, float ambient, float grain);
    // The names the brush textures were loaded under.
    std::string m_shapeNameLoaded, m_grainNameLoaded, m_paintNameLoaded;

    // Strokes ended on this canvas, and how many of them the artwork file and the autosave hold.
    long long m_strokesEnded = 0;
    long long m_strokesInFile = 0;
    long long m_strokesInAutosave = 0;
    platform::TaskHandle m_closeSave;
    platform::Task openDroppedAfterAutosave(std::string path);

    // --- List dialogs and the layer menu (dialog_commands.cpp) ----------------------------------
    // The commands of the dialogs and the layer menu ("showDraw", "drop", "layer_button",
    // "brushPreview:" + a preset name); false for any other command, which onButton goes on with.
    bool onDialogCommand(const std::string& command);
    void previewPresetFile(const std::string& name);
    // A built-in text resource, or none; every image of a built-in resource folder, in the
    // resource order.
    static std::optional<platform::Bytes> onLoadText(const std::string& path);
    static std::vector<std::shared_ptr<platform::CpuImage>> onLoadTextues(const std::string& folder);
    // The brush preset gallery: the built-in presets of the brush package, then the user's, each
    // with its colour and relief previews (either may be missing).
    struct GalleryEntry {
        std::string path;
        std::shared_ptr<platform::CpuImage> colour;
        std::shared_ptr<platform::CpuImage> relief;
    };
    std::vector<GalleryEntry> galleryEntries() const;
    platform::Task onShowDraw();

    // --- Settings ---------------------------------------------------------------------------------------
    void saveSystemInfo();

    // ==== Fields ====================================================================================
    // Instances and sizes.
    int draw_image = 0;
    int m_width = 0;
    int m_height = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    platform::Rect screen_rect;
    float m_ui_width = 0;
    float m_ui_wdith_screen = 0;
    float ui_scale = 0;
    float m_ui_pos = 0;
    float m_draw_size = 0;

    // Stroke queue and stroke state.
    std::vector<std::shared_ptr<DrawPoint>> m_pointList;
    std::deque<MsgClass> m_msgList;
    int draw_t = 0;
    int mouse_t = 0;
    float m_xBakDraw = 0;
    float m_yBakDraw = 0;
    float draw_r = 0;
    float pressure = 0;
    // The pressure followed quickly where it falls (the stroke end tapers by it) and the tip's
    // travel since the stroke start, canvas pixels (the bristle marks change along it).
    float m_liftPressure = 0;
    float m_strokeTravel = 0;
    float draw_len = 0;
    float r_old = 0;
    float m_drawSpeed = 0;
    float m_shape_r = 0;
    float m_grain_r = 0;
    float m_paint_r = 0;
    int draw_update = 0;
    int draw_count = 0;
    int gpu_draw = 0;

    // Input state.
    bool m_drawTools = false;  // a pen device is present
    int m_drawTools_t = 0;
    int m_drawToolsType = 0;
    int use_touch_pressure = 0;
    int pressure_type = 0;
    int toolsType = 0;
    // The brush's tool before the pen's eraser end took over, while it has.
    std::optional<int> m_toolBeforeEraser;
    int m_rightMouse_t = 0;
    int m_mouse_temp = 0;
    // Six from construction on, so that the steps running before start-up has reached them
    // read zeros.
    std::vector<float> m_posBak = std::vector<float>(6, 0.0f);
    int m_button_t = 0;
    std::string m_button_str;
    int m_act = 0;
    int m_useImage = 0;
    int showColors = 0;
    platform::SceneObject* m_ui_dlg = nullptr;
    platform::SceneObject* m_ui_touch = nullptr;
    int m_show_range = 0;
    std::shared_ptr<platform::CpuImage> m_draw_range;
    platform::SceneObject* m_draw_shape = nullptr;
    platform::SceneObject* m_draw_shape_pos = nullptr;

    // Brush and colour.
    data_info m_info;
    platform::Color m_color;
    std::vector<PaintInfo> m_paintList;
    int paint_id = 0;
    float m_heightMapRate = 0;
    float size_scale = 1.7f;
    float houdu_scale = 1.7f;
    float color_a_scale = 0.7f;
    int thicknessType = 0;
    std::shared_ptr<platform::CpuImage> m_grain;
    std::shared_ptr<platform::CpuImage> m_shape;
    std::shared_ptr<platform::CpuImage> m_paint;
    std::shared_ptr<platform::CpuImage> m_paper;
    std::shared_ptr<platform::AssetPackage> brushesList;

    // Layers.
    std::vector<std::shared_ptr<DrawLayer>> m_layerList;
    int layer_id = 0;
    std::vector<std::shared_ptr<DrawLayer>> m_layerInfoList;
    std::vector<std::shared_ptr<DrawLayer>> m_layerPosList;
    std::vector<std::vector<std::shared_ptr<DrawLayer>>> m_layerListItem;
    int layer_index = 0;
    int layer_record = 0;
    platform::SceneObject* layer_menu = nullptr;
    std::shared_ptr<platform::Material> layer_mat;

    // Paper and light.
    std::shared_ptr<platform::Material> m_paper_mat;
    std::shared_ptr<platform::Material> m_map_material_a;
    std::shared_ptr<platform::Material> m_map_material_b;
    std::shared_ptr<platform::Material> m_map_material_c;
    float m_paper_scale = 0;
    int m_mapLevel = 0;
    float m_smoothess = 0;
    platform::Color _paper_color;
    int sceneType = 0;
    platform::Vec3 m_light_pos;
    platform::Vec3 m_light_con_pos;
    bool m_isHasGyro = false;
    platform::SceneObject* _light = nullptr;
    platform::SceneObject* _light_con = nullptr;

    // Documents and settings.
    SysInfo m_sysInfo;
    std::string m_filePath;
    std::string m_drawPath;
    std::optional<platform::Bytes> dataBytes;
    int code = 0;
    int m_canvasType = 0;
    int m_cancelDraw = 0;
    platform::SceneObject* recovery_button = nullptr;
    std::string str;
    int debug_t = 0;
    bool m_editor = false;

    // Scene references.
    platform::SceneObject* m_target = nullptr;
    platform::SceneObject* m_ui = nullptr;
    platform::SceneObject* m_tools_ex = nullptr;
    platform::SceneObject* m_colors_ui = nullptr;
    platform::SceneObject* m_colors_rgb_ui = nullptr;
    platform::SceneObject* m_image_show_ui = nullptr;

    // Materials, images and kernels.
    std::shared_ptr<platform::Material> mat;
    std::shared_ptr<platform::Material> m_layerMat;
    std::shared_ptr<platform::Material> m_fillMat;
    std::shared_ptr<platform::CpuImage> m_colorBlend;
    std::shared_ptr<platform::CpuImage> mat_a;
    // Canvas-size pixels on their way to a target: made for an upload and kept while a load
    // uploads layer after layer (uploadPixels), then let go.
    std::shared_ptr<platform::CpuImage> m_uploadStaging;
    std::shared_ptr<platform::ComputeProgram> m_shader;
    int m_shader_id = 0;
    int draw_shader = 0;
    int layer_shader = 0;
    int put_layer = 0;

    // Render targets.
    std::shared_ptr<platform::RenderTarget> texture;
    std::shared_ptr<platform::RenderTarget> texture_t;
    std::shared_ptr<platform::RenderTarget> tex_t;
    std::shared_ptr<platform::RenderTarget> layer;
    std::shared_ptr<platform::RenderTarget> buffer_layer;
    std::shared_ptr<platform::RenderTarget> tempBuffer;
    std::shared_ptr<platform::RenderTarget> tempBufferHeight;
    std::shared_ptr<platform::RenderTarget> m_paperInfo;
    std::shared_ptr<platform::RenderTarget> m_paperInfo_t;
    std::shared_ptr<platform::RenderTarget> m_paperInfo_copy;
    std::shared_ptr<platform::RenderTarget> m_paperInfo_bak;
    std::shared_ptr<platform::RenderTarget> colorBuffer;
    std::shared_ptr<platform::RenderTarget> m_colorBuffer;
    std::shared_ptr<platform::CpuImage> texCopy;
    std::shared_ptr<platform::RenderTarget> texCopyHeight;
    std::shared_ptr<platform::RenderTarget> colorPaper;
    std::vector<std::shared_ptr<platform::RenderTarget>> _rt;
    std::vector<std::shared_ptr<platform::RenderTarget>> _mrt;
    std::shared_ptr<platform::RenderTarget> m_shape_buffer;
    std::shared_ptr<platform::RenderTarget> m_ui_buffer;
    std::shared_ptr<platform::RenderTarget> m_ui_texture;
    std::shared_ptr<platform::RenderTarget> m_tex;

    // Aims the scene's light from its base angles, the gyroscope offsets and the settings.
    void aimLight();
    // "add_layer": a blank layer on top, made current, with its history record.
    void addLayer();
    // A layer put on top of the stack: its targets (when it has them) filled blank, made current,
    // with its history record.
    void pushLayer(const std::shared_ptr<DrawLayer>& added);

private:
    void setColourChannel(float platform::Color::*channel, float v);
    void pushBrushColour();
    bool setChannelFromText(float platform::Color::*channel, const std::string& text);
    void runResetCommand();
    std::unique_ptr<DabRenderer> m_dabRenderer;
    platform::TaskHandle m_startTask;
    static platform::Scene* s_coordinateScene;
};

}  // namespace gesso
