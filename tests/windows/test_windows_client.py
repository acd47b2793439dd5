"""The conversation end to end on the .exe under Wine, on the scenarios' own set-up.

Bytes, the trace and the exit status are checked exactly: under Windows, a line feed that the C
runtime's text mode turned into CR LF fails the trace.
"""

import os
import shutil
import subprocess
import unittest

from test_client import (FIRST, WQY, Scenario, c_login, c_message, poll, rows_drawn_unlike,
                         s_confirmation, s_message)


class UnderWine(Scenario):
    def test_login_message_and_confirmation_give_exact_bytes_and_a_line_feed_only_trace(self):
        server, client = self.start()
        self.log_in(server, client, "ana")
        client.key("Tab")
        sent = c_login("ana") + c_message("hi", 0)
        self.send(server, client, "hi", sent)

        server.send(s_confirmation(0))
        trace = FIRST + b"packet received: 3\nmessage 0 confirmed\n" + FIRST
        client.wait_stdout(trace)

        client.close_window()
        self.assert_closed_with(client, 0, trace)
        self.assertEqual(server.wait_peer_closed(), sent)

    def test_a_cjk_row_draws_from_a_font_in_the_users_fonts_folder(self):
        # The prefix's own folders hold no CJK font; the user's fonts folder gets one.
        local = subprocess.run(["wine", "cmd", "/c", "echo %LOCALAPPDATA%"], capture_output=True,
                               stdin=subprocess.DEVNULL, check=True).stdout.decode().strip()
        unix = subprocess.run(["winepath", "-u", local], capture_output=True,
                              stdin=subprocess.DEVNULL, check=True).stdout.decode().strip()
        fonts = os.path.join(unix, "Microsoft", "Windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        copy = os.path.join(fonts, "wqy-microhei.ttc")
        shutil.copy(WQY, copy)
        self.addCleanup(os.remove, copy)

        server, client = self.start()
        self.log_in(server, client, "ana")
        # U+FDD0 is a noncharacter: no font has it, so it draws as the replacement glyph.
        server.send(s_message("bo", "\u6f22\u5b57\u6f22\u5b57") + s_message("bo", "\ufdd0" * 4))

        poll("the CJK row drawn unlike the replacement glyphs",
             rows_drawn_unlike(client, 2, 0, 1))
        client.close_window()
        self.assertEqual(client.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
