#pragma once
// The agreement between the front (vcl/*.cpp, the class library with every rule) and a
// backend (vcl/<name>/, one window system). It includes nothing of the front, and a
// translation unit that includes only it compiles. Besides it, a backend includes only
// vcl/Graphics.h, for the pure rules it applies where it paints (ColorToRGB, and GlyphOnFace and
// PixelArtFactor for the glyphs).
//
// - The front calls the backend only through what is declared here: a peer for each front
//   object (made by the Create...Peer functions), and a few free functions (resources, the
//   screen, the desktop's opener, message boxes).
// - Values go in with each call: a text, a font, a colour, a rectangle, a glyph, a box's full
//   description. A peer keeps what it needs of them; it never reads the front's objects.
// - Events come back through one small interface per peer, given to its Create...Peer: a
//   peer reports what happened (a click, a key, a paint request, the focus arriving, a
//   close, a timer, an activation) and the front decides what it means. A peer calls
//   nothing else of the front, never after Detach, and never while it is being made.
// - The event functions are noexcept: the front runs each inside its one guard, so no
//   exception reaches the toolkit, a window procedure or a timer procedure.
// - Keys: a peer hands every key pressed in a window (Tab, Shift+Tab, the arrows, Enter,
//   Space, Esc, any other, with the modifiers held) to KeyPressed of the control it was
//   typed in (of the window, when no control has the focus) before its native control sees
//   it, once, and drops it when that returns true. It neither walks the focus nor knows the
//   arrow keys itself.
// - The front speaks 96-dpi pixels; a backend maps them to the device.
// - A backend never deletes a front object and never decides a rule the front keeps (the
//   tab walk, a box's owner or its Esc answer, where a window or box goes, what a colour
//   looks like beside another).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ---- the values that cross -----------------------------------------------------------

// Text: UTF-8, as the program's sources are (è, ò). A backend converts it where it meets its
// toolkit (Qt's UTF-16 strings, Win32's W functions).
using String = std::string;

// A rectangle in pixels; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

struct TSize {
    int cx = 0;
    int cy = 0;
};

// A colour: either a fixed RGB value (stored as 0x00BBGGRR) or a system colour (high bit
// set, its index in the desktop's scheme in the low byte), which follows the desktop's
// scheme. A backend resolves a system colour with the front's rule (ColorToRGB in the
// front's Graphics.h, a pure function), giving it the scheme's own colours.
enum TColor : std::uint32_t {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clYellow = 0x00FFFF,
    clWindow = 0x80000005,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
    clBtnShadow = 0x80000010,
    clGrayText = 0x80000011,
    clBtnHighlight = 0x80000014,
};

// A colour as painted: 0x00RRGGBB.
using TRGB = std::uint32_t;

// A font: its name, a negative Height (the characters' height in pixels), bold or not, and
// the colour of its text.
struct TFontData {
    String Name = "MS Sans Serif";
    int Height = -11;
    bool Bold = false;
    TColor Color = clWindowText;
    bool operator==(const TFontData&) const = default;
};

enum TPixelFormat { pf8bit, pf24bit };

// Pixels in memory, top row first: three bytes per pixel (red, green, blue) in pf24bit,
// one index into Palette in pf8bit. Every row starts at a multiple of four bytes.
class TBitmap {
public:
    TBitmap() = default;
    // A black picture; raises std::bad_alloc when there is no memory for it.
    TBitmap(int width, int height, TPixelFormat format)
        : FWidth(width), FHeight(height), FFormat(format),
          FStride(((width * (format == pf24bit ? 3 : 1)) + 3) / 4 * 4),
          FBits(static_cast<std::size_t>(FStride) * static_cast<std::size_t>(height))
    {
    }

    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FFormat; }
    int ScanLineSize() const { return FStride; }
    unsigned char* ScanLine(int y) { return FBits.data() + static_cast<std::size_t>(y) * FStride; }
    const unsigned char* ScanLine(int y) const { return FBits.data() + static_cast<std::size_t>(y) * FStride; }

    // The colours of a pf8bit picture, each 0x00RRGGBB.
    std::vector<std::uint32_t> Palette;

    // The colour at x, y as 0x00RRGGBB.
    std::uint32_t Pixel(int x, int y) const
    {
        const unsigned char* row = ScanLine(y);
        if (FFormat == pf8bit)
            return row[x] < Palette.size() ? Palette[row[x]] : 0;
        const unsigned char* p = row + 3 * x;
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = pf24bit;
    int FStride = 0;
    std::vector<unsigned char> FBits;
};

// One image of a button glyph, ready to draw: Width x Height pixels, top row first, each
// 0x00RRGGBB and black where the background shows through, with its mask (Transparent).
// Plain arrays, so that a backend can draw them as they are or enlarge them pixel by pixel.
struct TGlyphImage {
    int Width = 0;
    int Height = 0;
    std::vector<TRGB> Pixels;
    std::vector<bool> Mask;  // true where transparent

    TRGB Pixel(int x, int y) const { return Pixels[Index(x, y)]; }
    bool Transparent(int x, int y) const { return Mask[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * Width + x; }
};

// What a button shows: the normal image and, when there is a second, the disabled one.
struct TGlyph {
    std::vector<TGlyphImage> Images;  // [0] normal, [1] disabled (if any)

    bool Empty() const { return Images.empty(); }
    // The disabled image where there is one, otherwise the normal one.
    const TGlyphImage& Image(bool disabled) const { return Images[disabled && Images.size() > 1 ? 1 : 0]; }
};

// Where a control paints, during a paint the backend asked for (PaintRequested): in the
// control's font (the last SetFont), system colours resolved by the front's rule.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual void FillRect(const TRect& rect, TColor color) = 0;
    virtual int TextWidth(const String& text) = 0;
    // One line of text centred both ways in box, in the given colour, cut at clip.
    virtual void TextRect(const TRect& clip, const TRect& box, const String& text, TColor color) = 0;
    // The bitmap at its own size with its top-left corner at x, y, or stretched to rect.
    virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
    virtual void StretchDraw(const TRect& rect, const TBitmap& bitmap) = 0;
    // Bits per pixel of the screen the control is on.
    virtual int Depth() const = 0;
    // The colour painted for color here (the front's rule, with this scheme's colours).
    virtual TRGB ColorToRGB(TColor color) const = 0;
};

// The keys the layer gives a meaning to.
enum TKey { vkOther, vkTab, vkReturn, vkSpace, vkEscape, vkLeft, vkUp, vkRight, vkDown };
// The modifier keys held with a key, or-ed together.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssCtrl = 2;
constexpr TShiftState ssAlt = 4;  // Alt, or Meta

// How a control got the focus.
enum TFocusReason {
    frMouse,            // a click into it
    frWindowActivated,  // its window became active again and it was the focused control
    frOther,            // the keyboard or the program
};

// The pointer's shape over the program's windows: each window's and control's own, or the
// system's wait cursor.
enum TCursor { crDefault = 0, crHourGlass = -11 };

enum TAlignment { taLeftJustify, taCenter };
enum TFormBorderStyle { bsDialog, bsNone };
enum TFormStyle { fsNormal, fsStayOnTop };

enum TMsgDlgType { mtError, mtInformation };
// What closed a modal box: the button chosen, or mrCancel when it was closed from its
// title bar without choosing.
enum TModalResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// ---- events: what a peer reports to its front object ----------------------------------

// What every control's peer reports. Each is noexcept and guarded by the front.
class TControlEvents {
public:
    // Paint the control on canvas (the controls the front draws: a window's background, a
    // panel, a picture).
    virtual void PaintRequested(TCanvas& canvas) noexcept = 0;
    // The control's size changed.
    virtual void Resized() noexcept = 0;
    // A key pressed in the control (see the keys above); true when the front used it.
    virtual bool KeyPressed(TKey key, TShiftState shift) noexcept = 0;
    // The control got the keyboard focus, for that reason.
    virtual void FocusIn(TFocusReason reason) noexcept = 0;
    // The user clicked it (a button: a mouse click, Space, a screen reader's press).
    virtual void Clicked() noexcept = 0;
    // The font the toolkit shows it in changed (given anew, a screen of another scale):
    // sizes measured in it before (TextExtent) no longer hold.
    virtual void MetricsChanged() noexcept = 0;

protected:
    ~TControlEvents() = default;
};

// What a window's peer reports besides.
class TFormEvents : public virtual TControlEvents {
public:
    // The window was closed (by the user, or Close) and is hidden.
    virtual void Closed() noexcept = 0;
    // The toolkit moves the focus on by itself (the focused control was hidden or
    // disabled): the front walks, forward or back, as Tab and Shift+Tab do.
    virtual void FocusWalked(bool forward) noexcept = 0;

protected:
    ~TFormEvents() = default;
};

class TTimerEvents {
public:
    // The timer is due.
    virtual void Timer() noexcept = 0;

protected:
    ~TTimerEvents() = default;
};

class TApplicationEvents {
public:
    // The program became the active one, or stopped being it.
    virtual void ActiveChanged(bool active) noexcept = 0;
    // The desktop asks to close the program (its taskbar button's Close); true when the front
    // closed something.
    virtual bool CloseRequested() noexcept = 0;
    // The desktop activated the program as a whole (its taskbar button): true when the front
    // activated one of its windows.
    virtual bool ActivateRequested() noexcept = 0;

protected:
    ~TApplicationEvents() = default;
};

// ---- peers ----------------------------------------------------------------------------

// A window or a child control of one. Bounds are relative to the parent's client area (to
// the screen's for a window, whose bounds are those of its client area).
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // The front object is being destroyed: from now on the peer must not report to it.
    virtual void Detach() = 0;

    virtual void SetName(const String& name) = 0;  // for tests and accessibility tools
    virtual TRect BoundsRect() const = 0;
    virtual void SetBounds(const TRect& bounds) = 0;
    // The control's own visibility, whatever its parents'.
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The font its text is shown (and its canvas paints) in.
    virtual void SetFont(const TFontData& font) = 0;
    // Its background, where the toolkit paints one (a label's); also when it is the same
    // again, after a scheme change, say: it paints again soon.
    virtual void SetColor(TColor color) = 0;
    // Paints the control again soon.
    virtual void Invalidate() = 0;
    virtual void SetAccessibleName(const String& name) = 0;
    // The caption of a window, label or button, the text of an edit field; for a panel,
    // which paints its caption itself, what a screen reader reads out.
    virtual String Text() const = 0;
    virtual void SetText(const String& text) = 0;
    // A control whose text a screen reader is to speak at once, though the focus is elsewhere (a
    // panel's result); set before the control is first shown. AnnounceText then sets the text as
    // SetText does and has it spoken, each time, the same text again too; the front decides when
    // (never an empty text, never off screen). A backend without such means keeps these defaults.
    virtual void SetAnnouncesText(bool) {}
    virtual void AnnounceText(const String& text) { SetText(text); }
};

// A control that can have the keyboard focus (a window, edit field, TBitBtn, panel).
class TWinControlPeer : public TControlPeer {
public:
    // True when the control is its window's focused control and the window is active.
    virtual bool Focused() const = 0;
    // Makes the control its window's focused control (the focus itself when active).
    virtual void SetFocus() = 0;
    // Whether the control is a tab stop. The front walks Tab itself; a backend keeps it only
    // where its toolkit's own focus rules ask (a panel and a window are never tab stops).
    virtual void SetTabStop(bool tabStop) = 0;
};

// A native one-line label with its colour (SetColor) behind the text.
class TLabelPeer : public TControlPeer {
public:
    virtual void SetAlignment(TAlignment alignment) = 0;
    // The size the text takes in the label's font.
    virtual TSize TextExtent(const String& text) const = 0;
};

// A native one-line edit field, text at its top left, holding text of any length (a paste
// is never cut short). On getting the focus it reports FocusIn with the reason.
class TEditPeer : public TWinControlPeer {
public:
    virtual String SelText() const = 0;
    virtual void SelectAll() = 0;
};

// A push button with its glyph left of the caption. A click reports Clicked.
class TBitBtnPeer : public TWinControlPeer {
public:
    // Shows the glyph's normal image, or its disabled one while the button is disabled,
    // drawn where its mask says it is not transparent; an empty glyph shows none.
    virtual void SetGlyph(const TGlyph& glyph) = 0;
};

// A flat button that is never focused, its glyph only (as TBitBtnPeer's). A click reports
// Clicked.
class TSpeedButtonPeer : public TControlPeer {
public:
    virtual void SetGlyph(const TGlyph& glyph) = 0;
};

// A top-level window. It reports PaintRequested for its background, Resized, and Closed
// once the user (or Close) has closed it, which hides it.
class TFormPeer : public TWinControlPeer {
public:
    // The frame for the border style (a fixed dialog frame with a close box only, or
    // none); windows other than the main window get no taskbar button; fsStayOnTop puts
    // the window in the always-on-top band. Called while the window is hidden.
    virtual void SetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow) = 0;
    // A fixed size: the user cannot resize the window.
    virtual void SetClientSize(int width, int height) = 0;
    // Puts a shown window into, or takes it out of, the always-on-top band.
    virtual void SetStayOnTop(bool onTop) = 0;
    // Shows the window and raises it; asks to activate it when activate is true.
    virtual void Show(bool activate) = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;
    virtual void Activate() = 0;
    // The events of the control that has, or gets, the focus when the window is active, or null.
    virtual TControlEvents* FocusedControl() const = 0;
    // Paints the window at once: waits until it is really on screen, without handling
    // user input (the event loop may not run yet).
    virtual void PaintNow() = 0;
};

// A timer. When it is due it reports Timer.
class TTimerPeer {
public:
    virtual ~TTimerPeer() = default;
    // Starts (or restarts) it every interval milliseconds; false when the system has no timer.
    virtual bool Start(int interval) = 0;
    virtual void Stop() = 0;
};

// The toolkit itself. It reports ActiveChanged when the program becomes the active one or
// stops being it.
class TApplicationPeer {
public:
    virtual ~TApplicationPeer() = default;
    // Starts the toolkit.
    virtual void Initialize() = 0;
    // The program's name for the desktop.
    virtual void SetTitle(const String& title) = 0;
    // Gives the windows the program's icon, the resource "MAINICON" (with its other sizes),
    // now: the front says when. A backend whose windows have it from the start does nothing.
    virtual void ShowIcon() = 0;
    // Handles events until Terminate.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    // Runs call from the event loop once the event being handled is over, also in a nested
    // loop (a message box's). call never throws. Calls not yet run when the peer goes are dropped.
    virtual void Post(std::function<void()> call) = 0;
};

// arguments: the program's name, then its command line. parent: the peer of the control the
// new one sits in.
std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplicationEvents& events, const std::vector<String>& arguments);
std::unique_ptr<TFormPeer> CreateFormPeer(TFormEvents& events);
std::unique_ptr<TLabelPeer> CreateLabelPeer(TControlEvents& events, TControlPeer& parent);
std::unique_ptr<TEditPeer> CreateEditPeer(TControlEvents& events, TControlPeer& parent);
std::unique_ptr<TBitBtnPeer> CreateBitBtnPeer(TControlEvents& events, TControlPeer& parent);
std::unique_ptr<TSpeedButtonPeer> CreateSpeedButtonPeer(TControlEvents& events, TControlPeer& parent);
// Panels and images are drawn by the front (PaintRequested); a panel can have the focus
// from the program or the arrow keys, never from Tab or a click, and shows no sign of it.
std::unique_ptr<TWinControlPeer> CreatePanelPeer(TControlEvents& events, TControlPeer& parent);
std::unique_ptr<TControlPeer> CreateImagePeer(TControlEvents& events, TControlPeer& parent);
std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimerEvents& events);

// ---- resources and screens --------------------------------------------------------------

// The bytes of the program's data resource of that name; false when there is none.
bool ReadResource(const String& name, std::string& data);

// The pixels of the program's bitmap resource of that name, as a pf24bit TBitmap; false
// when there is none.
bool ReadBitmapResource(const String& name, TBitmap& bitmap);

// The primary screen, or the whole desktop over every screen; nothing when there is none.
std::optional<TRect> ScreenRect(bool wholeDesktop);

// Shows cursor (crHourGlass: the system's wait cursor) wherever the pointer is over one of the
// program's windows, in place of what each window and control shows, until the next call;
// crDefault gives them their own back. The display has it when this returns, without the event
// loop turning: the program may keep the loop waiting next, a long handler running. The front
// calls it only when the cursor changes.
void SetScreenCursor(TCursor cursor);

// ---- the desktop ------------------------------------------------------------------------

// What the shell's open request returns when it fails: no such file (or no valid URL), or
// nothing registered for it (or it failed). Success is any value above 32.
constexpr std::intptr_t shellFileNotFound = 2;
constexpr std::intptr_t shellNoAssociation = 31;

// Hands file (a URL such as a mailto: link) to the program the desktop registers for it, with
// the verb operation ("open" is the one every backend knows; any other gives shellFileNotFound
// where the desktop has no verbs). Never runs a command interpreter: the URL goes to the
// desktop's opener as it is. The show command (3: maximised) is a wish the
// desktop may ignore. Returns a value above 32 on success.
std::intptr_t ShellOpen(const String& operation, const String& file, int showCommand);

// ---- message boxes ----------------------------------------------------------------------

struct TMessageButton {
    String Caption;  // "&Yes": the letter after & chooses it, also without Alt
    String Name;     // "Yes", for tests and accessibility tools
    TModalResult Result;
};

// A modal message box, described whole by the front. A backend shows exactly the buttons
// given, one to three of them; the two rows the front gives are OK alone, and Yes with No.
struct TMessageBox {
    String Title;
    // Lines broken at '\n', where the backend breaks them and nowhere else: the front has broken
    // the lines too wide (MessageBoxTextWidth). Plain text, never markup.
    String Text;
    TMsgDlgType Type = mtInformation;  // the system's error or information icon
    std::vector<TMessageButton> Buttons;  // left to right; the first is the default and has the focus
    TModalResult EscapeResult = mrCancel;  // what Esc chooses
    // The window the box stays above and is modal for, or null: the backend's own choice
    // (a hidden window of its own, or none).
    TFormPeer* Owner = nullptr;
    // Where a box of the given size (of its window, as the backend moves it) goes; never raises.
    std::function<TRect(TSize)> Place;
};

// The width of one line of text in the font the message boxes show their text in, in 96-dpi
// pixels.
int MessageBoxTextWidth(const String& line);

// A message box while it is open.
class TMessageBoxPeer {
public:
    // Whether the window manager has minimised it, or may have without the toolkit knowing.
    virtual bool Minimized() const = 0;
    // Shows it again, no longer minimised.
    virtual void Restore() = 0;
    // Raises it and makes it the active window.
    virtual void Activate() = 0;

protected:
    ~TMessageBoxPeer() = default;
};

// What an open box reports; noexcept, guarded by the front.
class TMessageBoxEvents {
public:
    // The user turned to a window the box blocks (a click on it, its activation): the box may be
    // lost behind it, or minimised.
    virtual void BlockedWindowUsed(TMessageBoxPeer& box) noexcept = 0;

protected:
    ~TMessageBoxEvents() = default;
};

// Shows the box modal to the whole program (the event loop runs meanwhile), its text's lines as
// given, where Place puts a box of its size, and returns the result of the button chosen, or
// mrCancel when the box was closed from its title bar. It reports to events while it is open.
// The front gives the focus back afterwards.
TModalResult RunMessageBox(const TMessageBox& box, TMessageBoxEvents& events);
