"""The conversation end to end on the .exe under Wine, through the tests/e2e harness.

The window is left at the size the program gives it: under Wine an unmanaged window's size
belongs to Windows, so a resize from X does not last, and rows are not looked at here (the
native scenarios check them). Bytes, trace and exit status are checked exactly.
"""

import unittest

from harness import Client, Xvfb, chat_server

FIRST = b"packet :\n"


class UnderWine(unittest.TestCase):
    def setUp(self):
        self.xvfb = Xvfb()
        self.addCleanup(self.xvfb.stop)

    def start(self):
        server = chat_server.ScriptedServer()
        self.addCleanup(server.stop)
        client = Client(self.xvfb)
        self.addCleanup(client.stop)  # runs before the server's and the display's stop
        client.wait_window()
        client.wait_drawn()  # under Wine the window shows before its loop takes keys
        client.park_pointer()
        server.wait_client()
        return server, client

    def test_login_message_and_confirmation_give_exact_bytes_and_a_line_feed_only_trace(self):
        server, client = self.start()
        client.key("Tab")  # nothing has the focus at start
        client.type("ana")
        client.key("Return")
        sent = chat_server.c_login("ana")
        self.assertEqual(server.wait_received(len(sent)), sent)

        client.key("Tab")
        client.type("hi")
        client.key("Return")
        sent += bytes.fromhex("02000000 02000000 6869 00000000")
        self.assertEqual(server.wait_received(len(sent)), sent)

        server.send(chat_server.s_confirmation(0))
        trace = FIRST + b"packet received: 3\nmessage 0 confirmed\n" + FIRST
        client.wait_stdout(trace)  # exact bytes: a CR anywhere fails it

        client.close_window()
        self.assertEqual(client.wait_exit(), 0)
        self.assertEqual(client.stdout, trace)
        self.assertEqual(client.stderr, b"")
        self.assertEqual(server.wait_peer_closed(), sent)


if __name__ == "__main__":
    unittest.main()
