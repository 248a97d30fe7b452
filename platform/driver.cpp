// The driver in use, the listener, and the geometry and pixels that cross
// to the driver.
#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "listener.h"

namespace px {
namespace {

// What an entry a driver leaves out does: nothing is shown, nothing is
// chosen, boxes and dialogs fail as they do on Windows without a screen.
constexpr Driver kNone = {
    .createFrame = [](HWND, DWORD, MenuBar*, std::string_view) -> Frame* { return nullptr; },
    .destroyFrame = [](Frame*) {},
    .frameGeometry = [](Frame*) { return Rect(); },
    .setFrameGeometry = [](Frame*, Rect) {},
    .resizeFrame = [](Frame*, Size) {},
    .layOutFrame = [](Frame*) {},
    .clientSize = [](Frame*, Size frameSize) { return frameSize; },
    .clientOffset = [](Frame*) { return Point(); },
    .lockFrameSize = [](Frame*, bool, Size) {},
    .frameMinimumSize = [](Frame*) { return Size(); },
    .frameVisible = [](Frame*) { return false; },
    .showFrame = [](Frame*, FrameShow) {},
    .setFrameTitle = [](Frame*, std::string_view) {},
    .setFrameIcon = [](Frame*, const IconImage&) {},
    .present = [](Frame*) {},
    .createMenuBar = [](HWND, const rc::Menu&) -> MenuBar* { return nullptr; },
    .checkMenuItem = [](MenuBar*, UINT, UINT) -> BOOL { return -1; },
    .waitForEvents = [] {},
    .wake = [] {},
    .callSoon = [](void (*)(HWND), HWND) { return false; },
    .deleteLeftovers = [] {},
    .messageBox = [](const MessageRequest&) -> INT { return 0; },
    .openFile = [](const FileRequest&) -> std::optional<std::string> { return std::nullopt; },
    .chooseColor = [](ColorRequest&) -> std::optional<COLORREF> { return std::nullopt; },
    .createDialog = [](HWND, const DialogLayout&) -> DialogFrame* { return nullptr; },
    .runDialog = [](DialogFrame*, int) { return false; },
    .endDialog = [](DialogFrame*) {},
    .destroyDialog = [](DialogFrame*) {},
    .createFont = [](const FontRequest&) { return FontMetrics(); },
    .deleteFont = [](int) {},
    .textWidth = [](int, std::string_view) { return 0; },
    .drawText = [](Surface&, const Rect&, int, int, int, std::string_view, COLORREF) {},
    .showHelp = [](std::string_view, std::string_view) { return false; },
    .closeHelp = [] {},
    .setTip = [](Frame*, std::string_view, int, Rect) {},
    .showBusy = [](bool) {},
    .watchDescriptor = [](int, bool) {},
};

// Every entry once; a new one needs its default above and its name here.
constexpr auto kEntries = std::make_tuple(
    &Driver::createFrame, &Driver::destroyFrame, &Driver::frameGeometry, &Driver::setFrameGeometry,
    &Driver::resizeFrame, &Driver::layOutFrame, &Driver::clientSize, &Driver::clientOffset, &Driver::lockFrameSize,
    &Driver::frameMinimumSize, &Driver::frameVisible, &Driver::showFrame, &Driver::setFrameTitle,
    &Driver::setFrameIcon, &Driver::present, &Driver::createMenuBar, &Driver::checkMenuItem, &Driver::waitForEvents,
    &Driver::wake, &Driver::callSoon, &Driver::deleteLeftovers, &Driver::messageBox, &Driver::openFile,
    &Driver::chooseColor, &Driver::createDialog, &Driver::runDialog, &Driver::endDialog, &Driver::destroyDialog,
    &Driver::createFont, &Driver::deleteFont, &Driver::textWidth, &Driver::drawText, &Driver::showHelp,
    &Driver::closeHelp, &Driver::setTip, &Driver::showBusy,
    &Driver::watchDescriptor);

// Calls fn once with each member pointer in kEntries, in order. The entries have different types,
// so fn must be generic. The compile-time check below and SetDriver both go through it.
template <class Fn>
constexpr void ForEachEntry(Fn&& fn) {
    std::apply([&](auto... entry) { (fn(entry), ...); }, kEntries);
}

// Driver holds nothing but function pointers, so its size gives their number: 37 entries of 8
// bytes make 296 on a 64-bit build. A field added without being listed makes the struct larger
// than the list and stops the build.
static_assert(std::tuple_size_v<decltype(kEntries)> * sizeof(void (*)()) == sizeof(Driver), "an entry is not listed");
// An entry missing from kNone keeps the nullptr initialiser from Driver, which this finds at
// compile time.
static_assert([] {
    bool all = true;
    ForEachEntry([&](auto entry) { all = all && kNone.*entry != nullptr; });
    return all;
}(), "an entry has no default");

// A copy of the caller's table with its gaps filled; after SetDriver no entry in it is null.
Driver current;
bool set = false;
// Unlike the driver, the listener is kept as a pointer and not copied, so it must live as long as
// it is in use. It is null until SetListener is called.
const Listener* listener = nullptr;

}  // namespace

// Ends the process when no driver is set, so callers need no check of their own. Code that may run
// without one asks DriverSet first.
const Driver& Drv() {
    if (!set) {
        // A build that never set a driver is a mistake in its main.
        std::fprintf(stderr, "paxmora: no toolkit driver\n");
        std::abort();
    }
    return current;
}

bool DriverSet() { return set; }

void SetDriver(const Driver* driver) {
    // The whole table is replaced before the gaps are filled, so entries left out get the defaults
    // from kNone and not those of a driver set earlier. The caller's table is left unchanged.
    current = *driver;
    ForEachEntry([](auto entry) {
        if (current.*entry == nullptr) current.*entry = kNone.*entry;
    });
    set = true;
}

const Listener* TheListener() { return listener; }
void SetListener(const Listener* l) { listener = l; }

// The overlap runs from the larger of the left and top edges to the smaller of the right and
// bottom ones. Horizontal edges 0..10 and 5..20 give 5..10.
Rect Rect::operator&(const Rect& o) const {
    if (IsEmpty() || o.IsEmpty()) return {};
    int l = std::max(x, o.x), t = std::max(y, o.y);
    int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    // Rectangles that only touch share no pixel: edges 0..10 and 10..20 give l = r = 10 and so an
    // empty result. Returning here also keeps negative sizes from coming out.
    if (l >= r || t >= b) return {};
    return FromEdges(l, t, r, b);
}

Surface::Surface(Size size, uint32_t fill) {
    // A size without area leaves the pixel store empty and the dimensions at their defaults, so a
    // negative value never reaches the multiplication below.
    if (size.width <= 0 || size.height <= 0) return;
    width = size.width;
    height = size.height;
    // Each factor is widened before multiplying, since 50000 x 50000 is 2,500,000,000 and would
    // overflow a 32-bit int.
    pixels.assign(size_t(width) * size_t(height), fill);
}

}  // namespace px
