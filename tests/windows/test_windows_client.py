"""The conversation end to end on the .exe under Wine, on the scenarios' own set-up.

Bytes, the trace and the exit status are checked exactly: under Windows, a line feed that the C
runtime's text mode turned into CR LF fails the trace.
"""

import unittest

from test_client import FIRST, Scenario, c_login, c_message, s_confirmation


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


if __name__ == "__main__":
    unittest.main()
