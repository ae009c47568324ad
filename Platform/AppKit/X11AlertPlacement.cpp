/*
 * Puts message boxes that open over an SDL window into place and gives them the keyboard focus
 * when no window manager does. The constructor connects, remembers the focus and starts a thread,
 * which sleeps on the X connection and a pipe and handles each window mapped under the root. The
 * destructor wakes the thread through the pipe, joins it, and only then uses the connection itself
 * to give the focus back. A null m_Connection means that setup stopped early and there is nothing
 * to undo. The members need no lock, because thread start and join separate their writes from
 * their reads.
 */
#include "Platform/AppKit/X11AlertPlacement.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{
    // Owns a reply that xcb allocated with malloc. Freeing null does nothing, so a failed request
    // needs no care here; a copy would free the same reply twice.
    template <typename Reply>
    struct ReplyHolder
    {
        Reply* reply;
        ~ReplyHolder() { free(reply); }
    };

    // A window manager is the one client that redirects the root's
    // children: the root's event masks then hold SubstructureRedirect.
    bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root)
    {
        ReplyHolder<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr)};
        // Without a reply a window manager is assumed, and the boxes are left alone.
        return attributes.reply == nullptr ||
               (attributes.reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    }
}

X11AlertPlacement::X11AlertPlacement(SDL_Window* window)
{
    if (!Connect(window))
        return;
    // The pipe must exist before the thread that polls it. If it fails, m_Connection goes back to
    // null, so the destructor does not join a thread that never started.
    if (pipe2(m_Pipe, O_CLOEXEC) != 0)
    {
        xcb_disconnect(m_Connection);
        m_Connection = nullptr;
        return;
    }
    m_Thread = std::thread([this] { Watch(); });
}

// On true the connection, root, window and screen size are set; on false the new connection is
// closed again and the members are as before.
bool X11AlertPlacement::Connect(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    // A connection of its own: the Xlib one is SDL's, and an error on it (a
    // box gone before it was moved) would end the process.
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(XDisplayString(info.info.x11.display), &screenNumber);
    // xcb_connect returns an object even when it fails, and that object has to be disconnected
    // too.
    if (xcb_connection_has_error(connection))
    {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0 || WindowManagerRuns(connection, screens.data->root))
    {
        xcb_disconnect(connection);
        return false;
    }
    m_Connection = connection;
    m_Root = screens.data->root;
    m_ScreenWidth = screens.data->width_in_pixels;
    m_ScreenHeight = screens.data->height_in_pixels;
    m_Window = std::uint32_t(info.info.x11.window);
    // Selected before the question asks, so no box is mapped unseen.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, m_Root, XCB_CW_EVENT_MASK, &mask);
    // Waiting for this reply also sends the buffered mask change. The server takes requests in
    // order, so once the reply is here the selection is in force.
    ReplyHolder<xcb_get_input_focus_reply_t> focus{
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)};
    if (focus.reply != nullptr)
    {
        m_FocusBefore = focus.reply->focus;
        m_RevertBefore = focus.reply->revert_to;
    }
    return true;
}

X11AlertPlacement::~X11AlertPlacement()
{
    if (m_Connection == nullptr)
        return;
    const char stop = 's';
    if (write(m_Pipe[1], &stop, 1) != 1)
    {}
    m_Thread.join();
    close(m_Pipe[0]);
    close(m_Pipe[1]);
    // Only after the join, when no other thread reads from the connection or writes m_LastBox.
    GiveFocusBack();
    xcb_disconnect(m_Connection);
}

void X11AlertPlacement::Watch()
{
    pollfd wake[2] = {{m_Pipe[0], POLLIN, 0}, {xcb_get_file_descriptor(m_Connection), POLLIN, 0}};
    for (;;)
    {
        // Emptied before every poll: while PlaceBox waits for replies, xcb may read further events
        // into its own queue, and the descriptor would not report those again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_Connection))
        {
            // The top bit marks an event another client sent; 0x93 and 0x13 are both a map
            // notification.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                PlaceBox(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            free(event);
        }
        if (xcb_connection_has_error(m_Connection))
            return;
        // Waits without a time limit. The stop byte is never read, only noticed; activity on the
        // connection alone leads back to the queue.
        if (poll(wake, 2, -1) < 0 || (wake[0].revents & POLLIN) != 0)
            return;
    }
}

void X11AlertPlacement::PlaceBox(std::uint32_t box)
{
    ReplyHolder<xcb_get_property_reply_t> transient{xcb_get_property_reply(
        m_Connection, xcb_get_property(m_Connection, 0, box, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr)};
    // One window id is 4 bytes. A window without the property has length 0 and is left before the
    // value is read.
    if (transient.reply == nullptr || xcb_get_property_value_length(transient.reply) != 4 ||
        *static_cast<const std::uint32_t*>(xcb_get_property_value(transient.reply)) != m_Window)
        return;
    ReplyHolder<xcb_get_geometry_reply_t> window{
        xcb_get_geometry_reply(m_Connection, xcb_get_geometry(m_Connection, m_Window), nullptr)};
    ReplyHolder<xcb_get_geometry_reply_t> boxSize{
        xcb_get_geometry_reply(m_Connection, xcb_get_geometry(m_Connection, box), nullptr)};
    // The geometry's own position is relative to the parent, so the window's corner is translated
    // to the root.
    ReplyHolder<xcb_translate_coordinates_reply_t> corner{xcb_translate_coordinates_reply(
        m_Connection, xcb_translate_coordinates(m_Connection, m_Window, m_Root, 0, 0), nullptr)};
    if (window.reply == nullptr || boxSize.reply == nullptr || corner.reply == nullptr)
        return;
    // Where SDL means it to be: centred across, a third of the way down.
    int x = corner.reply->dst_x + (int(window.reply->width) - int(boxSize.reply->width)) / 2;
    // A box of 400 by 150 over a window of 800 by 600 at (100, 50) goes to x = 100 + 400 / 2 = 300
    // and y = 50 + 450 / 3 = 200.
    int y = corner.reply->dst_y + (int(window.reply->height) - int(boxSize.reply->height)) / 3;
    // The lower bound is applied last, so a box larger than the screen starts at 0 and keeps its
    // top left corner visible.
    x = std::max(0, std::min(x, m_ScreenWidth - int(boxSize.reply->width)));
    y = std::max(0, std::min(y, m_ScreenHeight - int(boxSize.reply->height)));
    const std::uint32_t place[2] = {std::uint32_t(x), std::uint32_t(y)};
    xcb_configure_window(m_Connection, box, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_set_input_focus(m_Connection, XCB_INPUT_FOCUS_POINTER_ROOT, box, XCB_CURRENT_TIME);
    // The thread goes back to sleep next, and poll does not send what xcb still buffers.
    xcb_flush(m_Connection);
    m_LastBox = box;
}

void X11AlertPlacement::GiveFocusBack()
{
    // No box was placed, so the focus was never changed here.
    if (m_LastBox == 0)
        return;
    ReplyHolder<xcb_get_input_focus_reply_t> focus{
        xcb_get_input_focus_reply(m_Connection, xcb_get_input_focus(m_Connection), nullptr)};
    // Another client that took the focus meanwhile keeps it.
    if (focus.reply == nullptr ||
        (focus.reply->focus != m_LastBox && focus.reply->focus != XCB_INPUT_FOCUS_POINTER_ROOT &&
         focus.reply->focus != XCB_NONE))
        return;
    // Waited for: a request still unread when the connection closes is lost.
    free(xcb_request_check(m_Connection,
                           xcb_set_input_focus_checked(m_Connection, m_RevertBefore, m_FocusBefore, XCB_CURRENT_TIME)));
}
