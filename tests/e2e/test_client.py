"""End-to-end scenarios: the real binary, a fresh Xvfb and a scripted chat server per test.

Run one with `python3 -m unittest test_client.<Class>.<test>` from this folder, with
TARNWICKE_BIN and TARNWICKE_WM_CLOSE naming the built programs (CTest sets both).
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import (FRAMED, Client, Xvfb, chat_server, input_row_top, list_rows, poll,
                     row_band, rows_drawn_unlike, scroll_thumb)

c_login, c_message = chat_server.c_login, chat_server.c_message
int32, string = chat_server.int32, chat_server.string
s_message, s_history, s_confirmation = (chat_server.s_message, chat_server.s_history,
                                        chat_server.s_confirmation)

GREY, WHITE = 150, 255
FIRST = b"packet :\n"
WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"  # fonts-wqy-microhei


class Scenario(unittest.TestCase):
    def setUp(self):
        self.xvfb = Xvfb()
        self.addCleanup(self.xvfb.stop)

    def start_server(self):
        server = chat_server.ScriptedServer()
        self.addCleanup(server.stop)
        return server

    def start_client(self, **env):
        client = Client(self.xvfb, env)
        self.addCleanup(client.stop)  # runs before the server's and the display's stop
        client.wait_window()
        client.park_pointer()
        client.resize(480, 360)  # room for every row a scenario lists, no scroll bar
        return client

    def start(self, **env):
        server = self.start_server()
        client = self.start_client(**env)
        server.wait_client()
        return server, client

    def log_in(self, server, client, name):
        """Focuses the user-name entry (Tab: nothing has the focus at start) and submits."""
        client.key("Tab")
        if name:
            client.type(name)
        client.key("Return")
        self.assertEqual(server.wait_received(len(c_login(name))), c_login(name))

    def rows_after_log_in(self, server, client, messages):
        """Logs in, sends the messages from the server and waits for their white rows."""
        self.log_in(server, client, "ana")
        server.send(b"".join(s_message(sender, content) for sender, content in messages))
        return client.wait_rows([WHITE] * len(messages))

    def send(self, server, client, text, expected_total):
        """Submits `text` in the message entry; waits until the server holds expected_total."""
        if text:
            client.type(text)
        client.key("Return")
        self.assertEqual(server.wait_received(len(expected_total)), expected_total)

    def assert_closed_with(self, client, status, stdout, stderr=b""):
        self.assertEqual(client.wait_exit(), status, client.stderr.decode(errors="replace"))
        self.assertEqual(client.stdout, stdout)
        self.assertEqual(client.stderr, stderr, client.stderr.decode(errors="replace"))


class StartAndShutdown(Scenario):
    def test_no_server_ends_with_2_and_the_error_on_stderr(self):
        client = Client(self.xvfb)
        self.addCleanup(client.stop)
        self.assertEqual(client.wait_exit(), 2)
        self.assertEqual(client.stdout, b"")
        lines = client.stderr.split(b"\n")
        self.assertEqual(len(lines), 2, client.stderr)  # one line, ended by a line feed
        self.assertEqual(lines[1], b"")
        self.assertIn(b"refused", lines[0].lower())
        self.assertEqual(client.visible_windows(), [])

    def test_window_closed_in_the_login_view_sends_nothing(self):
        server, client = self.start()
        self.assertEqual(client.title(), "tarnwicke")
        client.wait_stdout(FIRST)
        client.close_window()
        self.assert_closed_with(client, 0, FIRST)
        self.assertEqual(server.wait_peer_closed(), b"")

    def test_window_closed_in_the_chat_view_with_a_message_pending(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        self.send(server, client, "hi", c_login("ana") + c_message("hi", 0))
        client.wait_rows([GREY])
        client.close_window()
        self.assert_closed_with(client, 0, FIRST)
        self.assertEqual(server.wait_peer_closed(), c_login("ana") + c_message("hi", 0))

    def test_interrupt_ends_like_closing_the_window(self):
        server, client = self.start()
        client.wait_stdout(FIRST)
        client.interrupt()
        self.assert_closed_with(client, 0, FIRST)
        self.assertEqual(server.wait_peer_closed(), b"")

    def test_server_closing_right_after_the_window_ends_with_0_and_nothing_printed(self):
        # The close has been taken when the server's close comes, so the client is shutting down
        # already, however long it takes to clear its window away. Repeated, with small delays,
        # to land anywhere in that time.
        for delay in (0, 0, 0, 0.001, 0.002, 0.005):
            with self.subTest(delay=delay), chat_server.ScriptedServer() as server:
                client = Client(self.xvfb)
                self.addCleanup(client.stop)
                client.wait_window()
                server.wait_client()
                client.wait_stdout(FIRST)
                client.close_window(seen=True)
                time.sleep(delay)
                server.close_client()
                self.assert_closed_with(client, 0, FIRST)

    def test_background_stays_dark_under_the_toolkits_light_setting(self):
        _, client = self.start(TOOLKIT_THEME="light")
        client.wait_stdout(FIRST)
        client.wait_drawn()  # not the black of a window drawn to yet
        background = client.screenshot().pixel(0, 0)
        self.assertLess(max(background), 100, background)


class LoginAndSending(Scenario):
    def test_user_name_is_sent_as_a_login(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        self.assertEqual(c_login("ana"), bytes.fromhex("01000000 03000000 616e61"))

    def test_enter_in_the_empty_user_name_entry_sends_an_empty_login(self):
        server, client = self.start()
        self.log_in(server, client, "")
        self.assertEqual(server.received(), bytes.fromhex("01000000 00000000"))

    def test_message_is_grey_until_its_confirmation_then_white(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        sent = c_login("ana") + bytes.fromhex("02000000 02000000 6869 00000000")
        self.send(server, client, "hi", sent)
        client.wait_rows([GREY])
        server.send(s_confirmation(0))
        client.wait_rows([WHITE])
        client.wait_stdout(FIRST + b"packet received: 3\nmessage 0 confirmed\n" + FIRST)
        # The entry was emptied: Enter again sends the empty content, with the next id.
        self.send(server, client, "", sent + bytes.fromhex("02000000 00000000 01000000"))
        client.wait_rows([WHITE, GREY])
        client.close_window()
        self.assert_closed_with(client, 0, FIRST + b"packet received: 3\nmessage 0 confirmed\n"
                                + FIRST)

    def test_non_ascii_text_is_counted_in_bytes(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        self.send(server, client, "é",
                  c_login("ana") + bytes.fromhex("02000000 02000000 c3a9 00000000"))

    def test_update_button_sends_and_prints_nothing(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.wait_stdout(FIRST)

        def update_button():
            """A point near the button's end, once the chat view is drawn (it may still be the
            login view's frame just after the log-in went out)."""
            image = client.screenshot()
            try:
                x, y = image.width - 12, (input_row_top(image) + image.height) // 2
            except AssertionError:
                return None
            return (x, y) if image.pixel(x, y) != image.pixel(12, y) else None
        x, y = poll("the chat view's Update button", update_button)
        client.click(x, y)
        client.click(x, y)
        client.close_window()
        self.assert_closed_with(client, 0, FIRST)
        self.assertEqual(server.wait_peer_closed(), c_login("ana"))

    def test_messages_received_in_the_login_view_are_listed_ahead_of_the_first_sent(self):
        server, client = self.start()
        server.send(s_message("bo", "one") + s_history([("cy", "two"), ("di", "three")]))
        client.wait_stdout(FIRST + b"packet received: 1\n" + FIRST + b"packet received: 2\n"
                           + FIRST)
        self.log_in(server, client, "ana")
        client.wait_rows([WHITE, WHITE, WHITE])
        client.key("Tab")
        self.send(server, client, "mine", c_login("ana") + c_message("mine", 0))
        client.wait_rows([WHITE, WHITE, WHITE, GREY])


class TextInput(Scenario):
    def type_and_paste(self, client, typed, pasted):
        client.type(typed)
        self.xvfb.set_clipboard(pasted)
        client.key("ctrl+v")

    def test_typed_and_pasted_text_reaches_the_wire_byte_for_byte(self):
        server, client = self.start()
        client.key("Tab")
        self.type_and_paste(client, "a\U0001F600b", "\U0001F600\u6F22")
        client.key("Return")
        login = bytes.fromhex("01000000 0d000000 61 f09f9880 62 f09f9880 e6bca2")
        self.assertEqual(server.wait_received(len(login)), login)
        client.key("Tab")
        # A private-use character too, which the drawing library's own typing leaves out.
        self.type_and_paste(client, "x\uE000\U0001F600", "y\uE001")
        message = bytes.fromhex("02000000 0c000000 78 ee8080 f09f9880 79 ee8081 00000000")
        self.send(server, client, "", login + message)
        self.assertEqual(message, c_message("x\uE000\U0001F600y\uE001", 0))

    def test_pasted_tabs_and_line_breaks_reach_the_wire_exactly(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        pasted = "a\tb\nc\r\nd\t\te\x01"
        self.xvfb.set_clipboard(pasted)
        client.key("ctrl+v")
        if FRAMED:  # under Wine, whose clipboard gives Windows programs CR LF line ends
            pasted = pasted.replace("b\nc", "b\r\nc")
        self.send(server, client, "", c_login("ana") + c_message(pasted, 0))

    def test_pasted_characters_the_built_in_font_lacks_are_drawn_in_the_entry(self):
        server, client = self.start()
        client.key("Tab")
        empty = poll("the entry settled", lambda: settled(client))
        # No font has U+FDD0: it shows what the replacement glyph looks like there.
        self.xvfb.set_clipboard("\ufdd0" * 4)
        client.key("ctrl+v")
        poll("the paste drawn", lambda: client.screenshot().data != empty.data)
        replacement = poll("the entry settled", lambda: settled(client))
        client.key("ctrl+a")
        poll("the text selected", lambda: client.screenshot().data != replacement.data)
        self.xvfb.set_clipboard("\u6f22\u5b57\u6f22\u5b57")
        client.key("ctrl+v")
        poll("the pasted CJK drawn unlike replacement glyphs",
             lambda: client.screenshot().data != replacement.data)
        client.key("Return")
        login = c_login("\u6f22\u5b57\u6f22\u5b57")
        self.assertEqual(server.wait_received(len(login)), login)

    def test_escape_keeps_the_draft_in_both_entries(self):
        server, client = self.start()
        client.key("Tab")
        client.type("an")
        client.key("Escape")
        client.type("a")
        client.key("Return")
        self.assertEqual(server.wait_received(len(c_login("ana"))), c_login("ana"))
        client.key("Tab")
        client.type("draft")
        client.key("Escape")
        self.send(server, client, "", c_login("ana") + c_message("draft", 0))


def settled(client):
    """The window's screenshot once two in a row are alike, else None."""
    first = client.screenshot()
    time.sleep(0.3)
    return first if client.screenshot().data == first.data else None


class ReaderTask(Scenario):
    def test_server_closing_at_once_ends_with_1(self):
        server, client = self.start()
        server.close_client()
        self.assert_closed_with(client, 1, b"packet :\nEOF\nconnection closed\n")

    def test_server_closing_inside_a_type_code_ends_with_1(self):
        server, client = self.start()
        server.send(b"\x01\x00")
        server.close_client()
        self.assert_closed_with(client, 1, b"packet :\nunexpected EOF\nconnection closed\n")

    def test_unknown_codes_are_traced_and_skipped(self):
        server, client = self.start()
        server.send(bytes.fromhex("07000000 ffffffff 00000001 00000000"))
        trace = (FIRST + b"packet received: 7\n" + FIRST + b"packet received: -1\n" + FIRST
                 + b"packet received: 16777216\n" + FIRST + b"packet received: 0\n" + FIRST)
        client.wait_stdout(trace)
        client.close_window()
        self.assert_closed_with(client, 0, trace)

    def test_history_of_three_gives_three_white_rows_in_order(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        # Contents of distinct lengths, so the rows' widths tell their order.
        server.send(s_history([("s", "x"), ("s", "xxxxxxxxxxxx"), ("s", "xxxxxx")]))
        rows = client.wait_rows([WHITE, WHITE, WHITE])
        self.assertLess(rows[0].right, rows[2].right)
        self.assertLess(rows[2].right, rows[1].right)
        trace = FIRST + b"packet received: 2\n" + FIRST
        client.wait_stdout(trace)
        client.close_window()
        self.assert_closed_with(client, 0, trace)

    def test_window_closed_while_the_reader_waits_inside_a_confirmation(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        self.send(server, client, "hi", c_login("ana") + c_message("hi", 0))
        server.send(bytes.fromhex("03000000"))  # the id never comes
        client.wait_stdout(FIRST + b"packet received: 3\n")
        client.close_window()
        self.assert_closed_with(client, 0, FIRST + b"packet received: 3\n")


class FirstWindow(Scenario):
    def test_opens_comfortably_large_and_its_minimum_size_follows_the_content(self):
        server = self.start_server()
        client = Client(self.xvfb)  # at the size it opens with: no resize
        self.addCleanup(client.stop)
        client.wait_window()
        server.wait_client()
        client.wait_drawn()
        first = client.screenshot()
        self.assertGreaterEqual(first.width, 400)
        self.assertGreaterEqual(first.height, 300)
        if FRAMED:
            return  # the platform makes the X window's hints itself
        hints = client.size_hints()
        self.assertEqual([h for h in hints if "location" in h], [], "the window manager places it")
        login = client.minimum_size()
        self.assertIsNotNone(login, hints)
        self.assertGreaterEqual(login[0], 200, "room for the user-name entry")
        self.log_in(server, client, "ana")
        chat = poll("the chat view's minimum size",
                    lambda: client.minimum_size() != login and client.minimum_size())
        self.assertGreater(chat[1], login[1], "the list above the input row")
        self.assertLessEqual(chat[0], first.width)
        self.assertLessEqual(chat[1], first.height)
        image = client.screenshot()
        self.assertEqual((image.width, image.height), (first.width, first.height))


class ListKeyboard(Scenario):
    def test_end_home_and_page_down_move_a_list_focused_by_a_click(self):
        server, client = self.start()
        server.send(s_history([("s", f"message {i}") for i in range(60)]))
        client.wait_stdout(FIRST + b"packet received: 2\n" + FIRST)
        self.log_in(server, client, "ana")

        def list_area():
            """The list above the input row, with its thumb, once the chat view is drawn."""
            image = client.screenshot()
            try:
                bottom = input_row_top(image)
            except AssertionError:
                return None
            top, end = scroll_thumb(image, bottom)
            return end - top > 10 and (image.crop(0, 0, image.width, bottom), (top, end))

        def after(keys, condition, what):
            if keys:
                client.key(keys)
            return poll(what, lambda: (shot := list_area()) and condition(*shot) and shot)

        def settled(what):
            """The list once two screenshots in a row agree: a frame that the click's focus or
            hover has not reached yet would never come back after Home."""
            last = [None]

            def probe():
                shot = list_area()
                same = shot and last[0] and shot[0].data == last[0][0].data
                last[0] = shot
                return same and shot
            return poll(what, probe)

        # A click on a row (not the first: list_area reads the background at the top left), once
        # the chat view is drawn: the login reaching the server does not mean it is on screen.
        poll("the chat view drawn", list_area)
        client.click(40, 60)
        after(None, lambda image, thumb: image.pixel(image.width // 2, 60) != image.pixel(0, 0),
              "the clicked row selected")
        at_top, thumb = settled("the list settled after the click")
        self.assertLessEqual(thumb[0], 2)
        at_end, thumb = after("End", lambda image, thumb: image.height - thumb[1] <= 2,
                              "the thumb at the bottom after End")
        self.assertNotEqual(at_end.data, at_top.data)
        after("Home", lambda image, thumb: image.data == at_top.data, "the first rows after Home")
        paged, thumb = after("Page_Down", lambda image, thumb: thumb[0] > 2,
                             "the thumb moved down after Page Down")
        self.assertGreater(paged.height - thumb[1], 2, "a page is not the end")
        self.assertNotEqual(paged.data, at_top.data)
        self.assertNotEqual(paged.data, at_end.data)


def contrast(a, b):
    """WCAG's contrast ratio of two 8-bit sRGB pixels, from 1 (equal) to 21."""
    def luminance(pixel):
        r, g, b = (c / 255 / 12.92 if c / 255 <= 0.04045 else ((c / 255 + 0.055) / 1.055) ** 2.4
                   for c in pixel)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    darker, lighter = sorted((luminance(a), luminance(b)))
    return (lighter + 0.05) / (darker + 0.05)


class KeyboardFocus(Scenario):
    def chat_view(self, client):
        """The chat view with nothing focused, once drawn: its screenshot and its input row's top
        line. The input row runs to the window's bottom line; the login view leaves a margin."""
        def drawn(image):
            bottom = image.line(image.height - 1)
            return sum(p != image.pixel(0, 0) for p in bottom) > image.width // 2
        image = client.wait_screen("the chat view", drawn)
        return image, input_row_top(image)

    def test_tab_takes_the_focus_from_the_entry_to_the_update_button_and_space_taps_it(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.wait_stdout(FIRST)
        unfocused, top = self.chat_view(client)
        width = unfocused.width
        button_x, entry_x = width - 20, 20  # clear of rounded corners and of text

        def line(image, x, y):
            return [image.pixel(i, y) for i in range(x - 8, x + 8)]
        client.key("Tab")
        client.type("hi")
        in_entry = client.wait_screen("the entry's ring", lambda image: line(
            image, entry_x, top) != line(unfocused, entry_x, top))
        client.key("Tab")
        on_button = client.wait_screen("the button's ring", lambda image: line(
            image, button_x, top) != line(unfocused, button_x, top))
        # A ring two lines deep, each 3:1 at least from what the button shows there unfocused;
        # the entry's is gone.
        for y in (top, top + 1):
            for x in range(button_x - 8, button_x + 8):
                self.assertGreaterEqual(contrast(on_button.pixel(x, y), unfocused.pixel(x, y)), 3,
                                        (x, y, on_button.pixel(x, y), unfocused.pixel(x, y)))
            self.assertEqual(line(on_button, entry_x, y), line(unfocused, entry_x, y))
        self.assertNotEqual(line(in_entry, button_x, top), line(on_button, button_x, top))

        # Space holds the button down (its fill inside the ring changes) and taps it; "Update"
        # sends nothing and prints nothing, and the space goes into no entry.
        fill = top + 3
        client.key_down("space")
        client.wait_screen("the button pressed", lambda image: line(
            image, button_x, fill) != line(on_button, button_x, fill))
        client.key_up("space")
        client.wait_screen("the button released", lambda image: image.data == on_button.data)
        # Round past the list back to the entry. (Shift+Tab is left to the headless table: the
        # drawing library's window backend reads modifiers live, so a late frame can miss them.)
        client.key("Tab")
        client.key("Tab")
        client.wait_screen("the entry's ring again", lambda image: image.data == in_entry.data)
        self.send(server, client, "", c_login("ana") + c_message("hi", 0))
        client.wait_rows([GREY])
        client.close_window()
        self.assert_closed_with(client, 0, FIRST)
        self.assertEqual(server.wait_peer_closed(), c_login("ana") + c_message("hi", 0))

    def test_a_window_that_is_not_active_shows_no_ring_and_no_caret(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        unfocused, _ = self.chat_view(client)
        client.key("Tab")
        focused = client.wait_screen("the entry's ring and caret",
                                     lambda image: image.data != unfocused.data)
        client.focus_elsewhere()
        client.wait_screen("the window drawn as with nothing focused",
                           lambda image: image.data == unfocused.data)
        client.focus_window()
        client.wait_screen("the ring and caret back", lambda image: image.data == focused.data)
        # The focus stayed in the entry all along.
        self.send(server, client, "x", c_login("ana") + c_message("x", 0))
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)


class UnderLoad(Scenario):
    """Floods: the reader hands the UI thread bounded batches and gathers its trace lines."""

    def test_window_closed_during_a_stalled_flood_ends_with_0_and_no_further_line(self):
        server, client = self.start()
        client.wait_stdout(FIRST)
        bodies = 3_000_000
        flood = int32(2) + int32(bodies) + (string("s") + string("x" * 20)) * bodies
        # A stopped display holds the UI thread up in its drawing; the reader must then stop
        # reading once its backlog is full, so the server's sending stalls well short of the end.
        self.xvfb.proc.send_signal(signal.SIGSTOP)
        self.addCleanup(self.xvfb.proc.send_signal, signal.SIGCONT)
        sent = server.send_in_background(flood)
        wait_stalled(sent)
        self.assertLess(sent(), len(flood) // 2)
        self.xvfb.proc.send_signal(signal.SIGCONT)
        client.close_window()
        self.assert_closed_with(client, 0, FIRST + b"packet received: 2\n")
        server.wait_peer_closed()

    def test_a_burst_is_all_traced_before_the_status_1_end(self):
        server, client = self.start()
        client.wait_stdout(FIRST)
        burst = b"".join(s_confirmation(i) for i in range(20000))
        server.send(burst)
        server.close_client()
        self.assert_closed_with(client, 1, confirmations_trace(20000)
                                + b"packet :\nEOF\nconnection closed\n")

    def test_a_burst_is_all_traced_while_the_reader_waits_and_before_a_window_close_end(self):
        server, client = self.start()
        client.wait_stdout(FIRST)
        server.send(b"".join(s_confirmation(i) for i in range(20000)))
        trace = confirmations_trace(20000) + FIRST
        client.wait_stdout(trace)  # nothing held back while the reader waits for more
        client.close_window()
        self.assert_closed_with(client, 0, trace)

    def test_a_long_message_sent_while_a_server_that_reads_nothing_sends_a_history(self):
        """A server that reads nothing until it has sent all it has (a single-threaded one): the
        user's message, longer than the connection holds, waits in its write meanwhile, so the
        UI thread applies nothing; the reader must go on reading, or the client and the server
        wait on one another for good. Both complete."""
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        paste = "p" * (12 << 20)
        self.xvfb.set_clipboard(paste)
        expected = c_login("ana") + c_message(paste, 0)
        server.pause_reading()
        client.key("ctrl+v", "Return")
        poll("the message to come", server.unread)
        wait_stalled(server.unread)
        self.assertLess(len(server.received()) + server.unread(), len(expected),
                        "the message fitted in the connection: nothing waits in the write")
        # About 41 MB: more than the reader's backlog bound and both sockets hold.
        bodies = 20_000
        history = int32(2) + int32(bodies) + (string("s") + string("x" * 2048)) * bodies
        sent = server.send_in_background(history)
        poll("the history to go out whole", lambda: sent() == len(history), timeout=180)
        server.resume_reading()
        self.assertEqual(server.wait_received(len(expected), timeout=60), expected)
        # Both are through. The UI thread may still be applying the history (for minutes in the
        # ThreadSanitizer build, whose frames are slow); that part is no different from any
        # other history's.
        client.close_window()
        self.assertEqual(client.wait_exit(), 0, client.stderr)
        self.assertIn(client.stdout, [FIRST + b"packet received: 2\n",
                                      FIRST + b"packet received: 2\n" + FIRST])

    def test_window_closed_with_stdout_a_full_pipe_nobody_reads_ends_with_0_at_once(self):
        server = self.start_server()
        client = Client(self.xvfb, stdout_unread=True)
        self.addCleanup(client.stop)
        client.wait_window()
        server.wait_client()
        server.send(b"".join(s_confirmation(i) for i in range(20000)))
        # Far more trace than the pipe holds: it fills and stays full.
        poll("the trace to come", client.unread_stdout)
        wait_stalled(client.unread_stdout)
        client.close_window()
        # Not a speed goal: a bound far past the end's own, so that a wait on standard output
        # shows as a failure, not as a hang.
        self.assertEqual(client.wait_exit(timeout=10), 0, client.stderr)


def confirmations_trace(count):
    """The trace of `count` confirmations of ids 0, 1, ...: the client's first line included."""
    return b"".join(b"packet :\npacket received: 3\nmessage %d confirmed\n" % i
                    for i in range(count))


def wait_stalled(sent, quiet=1.0):
    """Waits until the count that sent() gives has not moved for `quiet` seconds."""
    last = [-1, time.monotonic()]

    def probe():
        now = sent()
        if now != last[0]:
            last[:] = [now, time.monotonic()]
            return False
        return time.monotonic() - last[1] >= quiet
    poll("the flood to stall", probe)


class RowDrawing(Scenario):
    def test_a_380_mb_message_is_drawn_and_the_window_stays_responsive(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        server.send(s_message("bo", "short"))
        server.send_long_message("cy", 380 << 20, fill=b"x  ")  # sparse: no line mostly ink
        trace = FIRST + (b"packet received: 1\n" + FIRST) * 2
        client.wait_stdout(trace, timeout=180)
        rows = client.wait_rows([WHITE, WHITE])
        width = client.screenshot().width
        self.assertGreater(rows[1].right, width - 30, rows)  # runs to the list's right edge
        client.key("Tab")
        self.send(server, client, "hi", c_login("ana") + c_message("hi", 0))
        client.wait_rows([WHITE, WHITE, GREY])
        client.close_window()
        self.assert_closed_with(client, 0, trace)

    def test_control_characters_keep_a_row_on_one_line(self):
        server, client = self.start()
        rows = self.rows_after_log_in(server, client, [
            ("bo", "a\nb\tc\x01d\x7f"), ("bo", "next"), ("bo", "abcd"),
            ("bo", "\x01\x02\x03\x04"), ("bo", "\ufdd0" * 4)])
        # The text after the line feed stays on its row, each control character a visible
        # symbol; nothing of a second line shows between rows (a band of ink a row, no more).
        self.assertGreater(rows[0].right, rows[2].right + 20, rows)

        poll("control characters drawn as their pictures", rows_drawn_unlike(client, 5, 3, 4))
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)

    def test_characters_the_built_in_font_lacks_come_from_a_system_font(self):
        server, client = self.start()
        # U+FDD0 is a noncharacter: no font has it, so it draws as the replacement glyph.
        self.rows_after_log_in(server, client, [("bo", "漢字漢字"), ("bo", "\ufdd0" * 4)])

        def bands_differ():
            image = client.screenshot()
            rows = list_rows(image)
            if len(rows) != 2:
                return False
            ink = [(r.bottom - r.top, r.right,
                    row_band(image, r).data) for r in rows]
            return ink[0] != ink[1]
        poll("the CJK row drawn unlike the replacement glyphs", bands_differ)
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)

    def test_combining_marks_cannot_hide_other_rows(self):
        server, client = self.start()
        piled = "a" + "\u0301" * 9000
        self.rows_after_log_in(server, client, [
            ("bo", "first"), ("bo", piled), ("bo", "middle"), ("bo", piled), ("bo", piled),
            ("bo", "last")])
        client.key("Tab")
        self.send(server, client, "hi", c_login("ana") + c_message("hi", 0))
        client.wait_rows([WHITE] * 6 + [GREY])
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)


EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"  # fonts-noto-color-emoji


def coloured_pixels(image, row):
    """Pixels of a row whose channels differ clearly: none in grey or white text."""
    band = row_band(image, row)
    return sum(max(p) - min(p) > 60 for y in range(band.height) for p in band.line(y))


class ColourFonts(Scenario):
    def private_fonts(self, system_fonts):
        """A fontconfig set-up of this test's own that adds a copy of the colour emoji font, with
        or without the system's fonts; gives its environment and the copy's path. The copy is
        indexed before the client starts, so it may then be cut short behind fontconfig's back."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        fonts = os.path.join(folder.name, "fonts")
        os.mkdir(fonts)
        copy = os.path.join(fonts, "emoji.ttf")
        shutil.copy(EMOJI_FONT, copy)
        config = os.path.join(folder.name, "fonts.conf")
        system = "<include>/etc/fonts/fonts.conf</include>" if system_fonts else ""
        with open(config, "w") as f:
            f.write(f"<?xml version=\"1.0\"?>\n<fontconfig>{system}<dir>{fonts}</dir>"
                    f"<cachedir>{folder.name}/cache</cachedir></fontconfig>\n")
        env = {"FONTCONFIG_FILE": config}
        listed = subprocess.run(["fc-list", ":charset=1f980", "file"], capture_output=True,
                                env=dict(os.environ, **env), check=True).stdout
        self.assertIn(b"emoji.ttf", listed)
        return env, copy

    def test_an_emoji_is_drawn_in_colour_from_a_colour_font(self):
        env, _ = self.private_fonts(system_fonts=True)
        server, client = self.start(**env)
        rows = self.rows_after_log_in(server, client, [("bo", "crab \U0001F980")])
        poll("the crab in colour",
             lambda: coloured_pixels(client.screenshot(), rows[0]) >= 20)
        client.key("Tab")
        self.send(server, client, "hi", c_login("ana") + c_message("hi", 0))
        client.wait_rows([WHITE, GREY])
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)

    def test_a_truncated_colour_font_is_skipped(self):
        env, copy = self.private_fonts(system_fonts=False)
        os.truncate(copy, os.path.getsize(copy) // 2)
        server, client = self.start(**env)
        rows = self.rows_after_log_in(server, client, [("bo", "crab \U0001F980"), ("bo", "x")])
        self.assertEqual(coloured_pixels(client.screenshot(), rows[0]), 0)
        client.key("Tab")
        self.send(server, client, "hi", c_login("ana") + c_message("hi", 0))
        client.wait_rows([WHITE, WHITE, GREY])
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)


class BrokenFonts(Scenario):
    """A private fontconfig set-up whose only font with the CJK characters is a file cut short
    after fontconfig indexed it whole (its cache still lists the characters)."""

    def setUp(self):
        super().setUp()
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        fonts = os.path.join(self.dir.name, "fonts")
        os.mkdir(fonts)
        shutil.copy(WQY, os.path.join(fonts, "cut.ttc"))
        config = os.path.join(self.dir.name, "fonts.conf")
        with open(config, "w") as out:
            out.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>{fonts}</dir><cachedir>{self.dir.name}/cache</cachedir></fontconfig>
""")
        self.env = {"FONTCONFIG_FILE": config}
        listed = subprocess.run(["fc-list", ":charset=6f22", "file"], capture_output=True,
                                env=dict(os.environ, **self.env), check=True).stdout
        self.assertIn(b"cut.ttc", listed)
        os.truncate(os.path.join(fonts, "cut.ttc"), 2 << 20)

    def test_a_truncated_font_is_skipped_without_a_crash(self):
        server, client = self.start(**self.env)
        self.log_in(server, client, "ana")
        server.send(s_message("bo", "\u6f22\u5b57") + s_message("cy", "after"))
        client.wait_rows([WHITE, WHITE])
        client.key("Tab")
        self.xvfb.set_clipboard("\u6f22")
        client.key("ctrl+v")
        self.send(server, client, "!", c_login("ana") + c_message("\u6f22!", 0))
        client.wait_rows([WHITE, WHITE, GREY])
        client.close_window()
        trace = FIRST + (b"packet received: 1\n" + FIRST) * 2
        self.assert_closed_with(client, 0, trace)


if __name__ == "__main__":
    unittest.main()
