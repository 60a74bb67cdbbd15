/*
 * Draws a panel of frame times and scope times from the history the Profiler keeps. One
 * process-wide flag decides whether it shows, so every world with the system installed follows the
 * same switch. In each overlay pass the rows are chosen first, because their count sets the
 * panel's height; then come the backing, the title, the graph and one row per scope. Title, row
 * choice and bars all take their numbers from meanMs, so they agree with each other, while the
 * graph shows single frames.
 */
#include "engine/render/ProfilerOverlay.h"

#include "engine/core/Profiler.h"
#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cstdio>

namespace bt
{
namespace
{
bool g_shown = false;

constexpr float MARGIN = 10.0f;
constexpr float TOP_SHARE = 0.16f; // of the screen's height: under a pause button in the corner
constexpr float WIDTH = 420.0f;
constexpr float PAD = 6.0f;
constexpr float GRAPH_HEIGHT = 64.0f;
constexpr float ROW = 16.0f;
constexpr float FONT = 13.0f;
constexpr float NAME_WIDTH = 190.0f;
constexpr float INDENT = 10.0f;
constexpr float VALUE_WIDTH = 64.0f;

const Color BACKING{0.0f, 0.0f, 0.0f, 0.7f};
const Color UNDER_BUDGET{0.35f, 0.85f, 0.35f, 0.9f};
const Color OVER_BUDGET{0.95f, 0.65f, 0.2f, 0.9f};
const Color FAR_OVER{0.95f, 0.25f, 0.2f, 0.9f};
const Color BUDGET_LINE{1.0f, 1.0f, 1.0f, 0.6f};
const Color BAR{0.4f, 0.7f, 1.0f, 0.9f};

TextStyle textStyle(TextAlign alignment = TextAlign::MiddleLeft)
{
    TextStyle s;
    s.fontSize = FONT;
    s.alignment = alignment;
    s.wrap = false;
    return s;
}

Color frameColour(float ms)
{
    // With a budget of about 16.7 ms, a 16 ms frame is within it, 20 ms is over, and 40 ms is past
    // twice the budget.
    return ms <= ProfilerOverlay::BUDGET_MS          ? UNDER_BUDGET
           : ms <= 2.0f * ProfilerOverlay::BUDGET_MS ? OVER_BUDGET
                                                     : FAR_OVER;
}

// The last frames, newest at the right, on a scale of twice the budget (or the worst, if more).
float drawGraph(float left, float top)
{
    const int frames = Profiler::recentFrames();
    float worst = 0.0f;
    for (int i = 0; i < frames; ++i)
    {
        worst = std::max(worst, Profiler::recentFrameMs(i));
    }
    // The floor of twice the budget keeps quick frames low on the graph, and also keeps the
    // divisions below away from zero.
    const float scale = std::max(2.0f * ProfilerOverlay::BUDGET_MS, worst);
    const float width = WIDTH - 2.0f * PAD;
    // The step comes from the full history length, not the frames held so far, so a short history
    // fills only the right-hand part.
    const float step = width / static_cast<float>(Profiler::RECENT_FRAMES);
    const float bottom = top + GRAPH_HEIGHT;
    for (int i = 0; i < frames; ++i)
    {
        const float ms = Profiler::recentFrameMs(i);
        const float h = std::max(GRAPH_HEIGHT * ms / scale, 1.0f); // every frame measured shows
        // Index 0 sits against the right edge and higher indices step to the left.
        const float x = left + PAD + width - static_cast<float>(i + 1) * step;
        Draw2D::rect({x, bottom - h, std::max(step, 1.0f), h}, frameColour(ms));
    }
    // At the smallest scale the line is halfway up, 32 of 64 pixels; if the worst frame is four
    // times the budget, it drops to 16.
    const float budgetY = bottom - GRAPH_HEIGHT * ProfilerOverlay::BUDGET_MS / scale;
    Draw2D::rect({left + PAD, budgetY, width, 1.0f}, BUDGET_LINE);
    return bottom + PAD;
}

void drawRow(float left, float y, int id, float frameMs)
{
    const float ms = ProfilerOverlay::meanMs(id);
    // Depth stops counting at 6, so the indent is at most 60 pixels and the name keeps at least
    // 130 of its 190.
    const float indent = INDENT * static_cast<float>(std::min(Profiler::scopeDepth(id), 6));
    Draw2D::text({left + PAD + indent, y, NAME_WIDTH - indent, ROW}, Profiler::scopeName(id), textStyle());
    const float barLeft = left + PAD + NAME_WIDTH;
    const float barWidth = WIDTH - 2.0f * PAD - NAME_WIDTH - VALUE_WIDTH;
    // The guard covers an empty history, where the mean is 0, and the cap keeps the bar out of the
    // value column.
    const float share = frameMs > 0.0f ? std::min(ms / frameMs, 1.0f) : 0.0f;
    Draw2D::rect({barLeft, y + 3.0f, std::max(barWidth * share, 1.0f), ROW - 6.0f}, BAR);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", static_cast<double>(ms));
    Draw2D::text({barLeft + barWidth, y, VALUE_WIDTH, ROW}, text, textStyle(TextAlign::MiddleRight));
}

// Scopes that took time in the frames averaged, in tree order (each over the scopes inside it).
int shownRows(int* ids, int capacity)
{
    const int all = Profiler::treeOrder(ids, capacity);
    int count = 0;
    for (int i = 0; i < all; ++i)
    {
        if (ProfilerOverlay::meanMs(ids[i]) >= 0.005f) // shows as 0.01 ms or more
        {
            // Compacts in place: count never passes i, so no id is overwritten before it is read.
            ids[count++] = ids[i];
        }
    }
    return count;
}

void drawOverlay()
{
    int ids[Profiler::MAX_SCOPES];
    const int rows = shownRows(ids, Profiler::MAX_SCOPES);
    // Must match what is drawn below: padding, title, graph, padding, rows, padding. Ten rows give
    // 6 + 16 + 64 + 6 + 160 + 6 = 258 pixels.
    const float height = PAD + ROW + GRAPH_HEIGHT + PAD + static_cast<float>(rows) * ROW + PAD;
    // At the right, where the game's own HUD leaves room.
    const float left = std::max(0.0f, static_cast<float>(Screen::width()) - WIDTH - MARGIN);
    const float top = TOP_SHARE * static_cast<float>(Screen::height());
    Draw2D::rect({left, top, WIDTH, height}, BACKING);
    const float frameMs = ProfilerOverlay::meanMs(-1);
    char title[96];
    std::snprintf(title, sizeof title, "frame %.2f ms (%.0f fps), budget %.1f ms", static_cast<double>(frameMs),
                  frameMs > 0.0f ? 1000.0 / static_cast<double>(frameMs) : 0.0,
                  static_cast<double>(ProfilerOverlay::BUDGET_MS));
    Draw2D::text({left + PAD, top + PAD, WIDTH - 2.0f * PAD, ROW}, title, textStyle());
    // The graph returns the y just under itself, where the first row starts.
    float y = drawGraph(left, top + PAD + ROW);
    for (int i = 0; i < rows; ++i, y += ROW)
    {
        drawRow(left, y, ids[i], frameMs);
    }
}

// Draws after everything else in the overlay pass, adverts and menus included.
class ProfilerOverlaySystem : public System
{
public:
    explicit ProfilerOverlaySystem(World&) {}
    int order() const override { return 1300; }
    void overlay(World&) override
    {
        if (g_shown && Draw2D::active())
        {
            drawOverlay();
            Draw2D::resetTransform();
        }
    }
};
} // namespace

bool ProfilerOverlay::shown() { return g_shown; }

void ProfilerOverlay::setShown(bool on)
{
    g_shown = on;
    // Rows and graph need measurements, so the flag and the measuring request change together
    // here.
    Profiler::measureFor(Profiler::FOR_OVERLAY, on);
}

void ProfilerOverlay::install(World& world) { world.system<ProfilerOverlaySystem>(); }

float ProfilerOverlay::meanMs(int scopeId)
{
    const int frames = std::min(Profiler::recentFrames(), MEAN_FRAMES);
    if (frames == 0)
    {
        return 0.0f;
    }
    float sum = 0.0f;
    for (int i = 0; i < frames; ++i)
    {
        sum += scopeId < 0 ? Profiler::recentFrameMs(i) : Profiler::recentScopeMs(scopeId, i);
    }
    // Divides by the frames really summed: after 10 frames the mean is over 10, not 60.
    return sum / static_cast<float>(frames);
}
} // namespace bt
