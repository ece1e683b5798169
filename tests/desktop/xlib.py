"""A read-only look at an X display through libX11 (ctypes): windows, their properties and
the screen's pixels.

The splash window is up for half a second only; starting a process for every question
(xdotool search, xprop, xwininfo, import) takes tens of milliseconds each on a busy
machine, far too slow to look at it reliably. Asked in-process, each question is a
round trip to the server. X errors (a window that goes away while it is looked at) are
ignored and read as "no such window" instead of ending the process, as Xlib's default
handler would.
"""

import ctypes
import ctypes.util

_lib = ctypes.util.find_library("X11")
if not _lib:
    raise ImportError("libX11 is missing (Debian package libx11-6)")
_x = ctypes.CDLL(_lib)

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
_ANY_PROPERTY_TYPE = 0
_IS_VIEWABLE = 2
_Z_PIXMAP = 2
_LSB_FIRST = 0


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class _XImage(ctypes.Structure):  # the leading fields only; always used through a pointer
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x.XSetAuthorization.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
_x.XDefaultRootWindow.restype = Window
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XInternAtom.restype = Atom
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XGetAtomName.restype = ctypes.c_void_p
_x.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
_x.XFree.argtypes = [ctypes.c_void_p]
_x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                          ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
_x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(_XWindowAttributes)]
_x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(Window)]
_x.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                  Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                  ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                  ctypes.POINTER(ctypes.c_void_p)]
_x.XGetImage.restype = ctypes.POINTER(_XImage)
_x.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                         ctypes.c_ulong, ctypes.c_int]
_x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort), ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)), ("atom", Atom), ("name", ctypes.c_char_p),
    ]


# The XFixes extension tells which cursor the server shows (libXfixes, Debian package libxfixes3);
# loaded when first asked for.
_xfixes = None


def _fixes():
    global _xfixes
    if _xfixes is None:
        lib = ctypes.util.find_library("Xfixes")
        if not lib:
            raise OSError("libXfixes is missing (Debian package libxfixes3)")
        _xfixes = ctypes.CDLL(lib)
        _xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
        _xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    return _xfixes



class _XcursorImage(ctypes.Structure):
    _fields_ = [
        ("version", ctypes.c_uint), ("size", ctypes.c_uint), ("width", ctypes.c_uint), ("height", ctypes.c_uint),
        ("xhot", ctypes.c_uint), ("yhot", ctypes.c_uint), ("delay", ctypes.c_uint),
        ("pixels", ctypes.POINTER(ctypes.c_uint)),
    ]


class _XcursorImages(ctypes.Structure):
    _fields_ = [("nimage", ctypes.c_int), ("images", ctypes.POINTER(ctypes.POINTER(_XcursorImage))),
                ("name", ctypes.c_char_p)]


def theme_cursor(name, theme, size):
    """Every picture (each frame of an animated one) of a cursor of a cursor theme, as the X
    server shows them: (width, height, pixels as ARGB values row after row); [] when the theme
    has no such cursor. Read through libXcursor (Debian package libxcursor1)."""
    lib = ctypes.util.find_library("Xcursor")
    if not lib:
        raise OSError("libXcursor is missing (Debian package libxcursor1)")
    xcursor = ctypes.CDLL(lib)
    xcursor.XcursorLibraryLoadImages.restype = ctypes.POINTER(_XcursorImages)
    xcursor.XcursorLibraryLoadImages.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
    xcursor.XcursorImagesDestroy.argtypes = [ctypes.POINTER(_XcursorImages)]
    images = xcursor.XcursorLibraryLoadImages(name.encode(), theme.encode(), size)
    if not images:
        return []
    try:
        frames = []
        for i in range(images.contents.nimage):
            im = images.contents.images[i].contents
            frames.append((im.width, im.height, tuple(im.pixels[:im.width * im.height])))
        return frames
    finally:
        xcursor.XcursorImagesDestroy(images)


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda _display, _event: 0)
_x.XSetErrorHandler(_ignore_errors)


class XDisplay:
    """A connection to one display, authorised with an MIT-MAGIC-COOKIE-1 given as hex."""

    def __init__(self, name, cookie_hex):
        cookie = bytes.fromhex(cookie_hex)
        _x.XSetAuthorization(b"MIT-MAGIC-COOKIE-1", 18, cookie, len(cookie))
        self._dpy = _x.XOpenDisplay(name.encode())
        if not self._dpy:
            raise OSError(f"cannot open display {name}")
        self.root = _x.XDefaultRootWindow(self._dpy)
        self._atoms = {}

    def close(self):
        if self._dpy:
            _x.XCloseDisplay(self._dpy)
            self._dpy = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = _x.XInternAtom(self._dpy, name.encode(), False)
        return self._atoms[name]

    def atom_name(self, atom):
        p = _x.XGetAtomName(self._dpy, atom)
        if not p:
            return None
        name = ctypes.string_at(p).decode()
        _x.XFree(p)
        return name

    def property(self, win, name):
        """(type name, format, raw items) of a window property, or None if it is not set
        (or the window is gone). Items of format 32 are C longs, as Xlib hands them over."""
        actual_type, actual_format = Atom(), ctypes.c_int()
        nitems, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = _x.XGetWindowProperty(self._dpy, win, self.atom(name), 0, 1 << 20, False, _ANY_PROPERTY_TYPE,
                                       ctypes.byref(actual_type), ctypes.byref(actual_format),
                                       ctypes.byref(nitems), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not actual_type.value:
            if data.value:
                _x.XFree(data)
            return None
        fmt, n = actual_format.value, nitems.value
        if fmt == 32:
            items = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[:n])
        elif fmt == 16:
            items = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_short))[:n])
        else:
            items = ctypes.string_at(data, n)
        _x.XFree(data)
        return self.atom_name(actual_type.value), fmt, items

    def cardinals(self, win, name):
        prop = self.property(win, name)
        return [v & 0xFFFFFFFF for v in prop[2]] if prop and prop[1] == 32 else None

    def atoms(self, win, name):
        """Names of the atoms in a property such as _NET_WM_STATE ([] if unset)."""
        return [self.atom_name(a) for a in (self.cardinals(win, name) or [])]

    def title(self, win):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            prop = self.property(win, name)
            if prop and prop[1] == 8:
                return prop[2].decode("utf-8", errors="replace")
        return None

    def children(self, win):
        root, parent = Window(), Window()
        kids, n = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not _x.XQueryTree(self._dpy, win, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                             ctypes.byref(n)):
            return []
        out = list(kids[:n.value]) if n.value else []
        if kids:
            _x.XFree(kids)
        return out

    def all_windows(self):
        found, todo = [], [self.root]
        while todo:
            for child in self.children(todo.pop()):
                found.append(child)
                todo.append(child)
        return found

    def viewable(self, win):
        attrs = _XWindowAttributes()
        return bool(_x.XGetWindowAttributes(self._dpy, win, ctypes.byref(attrs))) and \
            attrs.map_state == _IS_VIEWABLE

    def geometry(self, win):
        """(x, y, width, height) of the window's inside on the screen, or None if it is gone."""
        attrs = _XWindowAttributes()
        if not _x.XGetWindowAttributes(self._dpy, win, ctypes.byref(attrs)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        if not _x.XTranslateCoordinates(self._dpy, win, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                        ctypes.byref(child)):
            return None
        return x.value, y.value, attrs.width, attrs.height

    def find(self, pid, title):
        """Viewable windows of process `pid` titled exactly `title`."""
        return [w for w in self.all_windows()
                if self.cardinals(w, "_NET_WM_PID") == [pid] and self.title(w) == title and self.viewable(w)]

    def capture(self, x, y, w, h):
        """The screen's pixels in a rectangle as RGB bytes, row after row."""
        img = _x.XGetImage(self._dpy, self.root, x, y, w, h, 0xFFFFFFFF, _Z_PIXMAP)
        if not img:
            raise OSError("XGetImage failed")
        try:
            im = img.contents
            if (im.bits_per_pixel != 32 or im.byte_order != _LSB_FIRST or im.red_mask != 0xFF0000
                    or im.green_mask != 0xFF00 or im.blue_mask != 0xFF):
                raise OSError(f"unexpected pixel layout: {im.bits_per_pixel} bits, byte order {im.byte_order}")
            raw = ctypes.string_at(im.data, im.bytes_per_line * h)
            if im.bytes_per_line != w * 4:
                raw = b"".join(raw[r * im.bytes_per_line:r * im.bytes_per_line + w * 4] for r in range(h))
        finally:
            _x.XDestroyImage(img)
        rgb = bytearray(w * h * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]  # B, G, R, unused in memory
        return bytes(rgb)

    def cursor(self):
        """The cursor the server shows now, wherever the pointer is: (name, width, height, its
        pixels as ARGB values row after row). The name is the one it was loaded under from a
        cursor theme or given by its maker, "" when it has none."""
        image = _fixes().XFixesGetCursorImage(self._dpy)
        if not image:
            raise OSError("XFixesGetCursorImage failed")
        try:
            im = image.contents
            pixels = tuple(p & 0xFFFFFFFF for p in im.pixels[:im.width * im.height])
            return (im.name or b"").decode(errors="replace"), im.width, im.height, pixels
        finally:
            _x.XFree(image)
