# The top-level windows of the X server through libX11, for the window checks'
# helpers: their properties, places on the screen, whether they are mapped,
# and the windows of a process.
import ctypes, ctypes.util

x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
Window = Atom = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
                                   ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XListFonts.restype = ctypes.POINTER(ctypes.c_char_p)
x11.XListFonts.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
x11.XFreeFontNames.argtypes = [ctypes.POINTER(ctypes.c_char_p)]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]

IS_VIEWABLE = 2


class Attributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', Window), ('class_', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Attributes)]


class Image(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


x11.XGetImage.restype = ctypes.POINTER(Image)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]


def window_property(display, window, name):
    atom = x11.XInternAtom(display, name, 0)
    kind, fmt, count, after, data = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, atom, 0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                              ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or not data.value:
        return None
    value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value == 1 and fmt.value == 32 else None
    x11.XFree(data)
    return value


def root_rect(display, window):
    """The window's place on the screen and its size: (x, y, width, height)."""
    attributes, x, y, child = Attributes(), ctypes.c_int(), ctypes.c_int(), Window()
    x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    x11.XTranslateCoordinates(display, window, x11.XDefaultRootWindow(display), 0, 0, ctypes.byref(x),
                              ctypes.byref(y), ctypes.byref(child))
    return x.value, y.value, attributes.width, attributes.height


def screen_pixels(display, x, y, width, height):
    """The screen's pixels in the rectangle (cut to the screen) as bytes, 32 bits a pixel; None when it holds none
    or the screen has another depth."""
    root = x11.XDefaultRootWindow(display)
    screen = Attributes()
    x11.XGetWindowAttributes(display, root, ctypes.byref(screen))
    left, top = max(x, 0), max(y, 0)
    width, height = min(x + width, screen.width) - left, min(y + height, screen.height) - top
    if width <= 0 or height <= 0:
        return None
    image = x11.XGetImage(display, root, left, top, width, height, 0xffffffff, 2)  # all planes, ZPixmap
    if not image:
        return None
    picture = image.contents
    pixels = ctypes.string_at(picture.data, picture.bytes_per_line * picture.height) \
        if picture.bits_per_pixel == 32 else None
    # XDestroyImage is a macro: an image from XGetImage is its data and itself.
    x11.XFree(picture.data)
    x11.XFree(image)
    return pixels


def viewable(display, window):
    attributes = Attributes()
    return x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)) != 0 and \
        attributes.map_state == IS_VIEWABLE


def top_level_windows(display):
    root, parent, children, count = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    windows = [children[i] for i in range(count.value)]
    if count.value:
        x11.XFree(children)
    return windows


def windows_of(display, pid):
    return [w for w in top_level_windows(display) if window_property(display, w, b'_NET_WM_PID') == pid]
