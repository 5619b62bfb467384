"""Tests of efictl with wrong input: each case gets a clear message and the right exit status."""

import os
import pty
import socket
import subprocess
import time
import unittest

from client import (DONE, EFICTL, FAILED, REFUSED, UNREACHABLE, USAGE, Account, BoardTest,
                    FolderTest, configuration_file, efictl, environment, make_certificate)
from client.hostile import HostileBoard, hang_up, html, menu


def free_port():
    with socket.create_server(("127.0.0.1", 0)) as listener:
        return listener.getsockname()[1]


class AddressTest(FolderTest):
    def test_nothing_listens(self):
        run = Account(f"http://127.0.0.1:{free_port()}").efictl("list", "--json", "--timeout", 4)
        self.assert_ended(run, UNREACHABLE, "No board answers")

    def test_unknown_host_name(self):
        run = Account("https://board.invalid").efictl("list", "--json")
        self.assert_ended(run, UNREACHABLE, "is unknown")

    def test_invalid_addresses(self):
        for address in ("ftp://127.0.0.1", "https://user:secret@127.0.0.1", "https://h/path",
                        "https://h/?a=b", "file:///etc/passwd", "https://", "https://a b"):
            with self.subTest(address=address):
                run = Account(address).efictl("list", "--json")
                self.assert_ended(run, USAGE)
                self.assertNotIn("secret", run.output + run.errors)

    def test_refuses_http_to_another_machine(self):
        self.assert_ended(Account("http://board.example").efictl("list"), USAGE, "https://")

    def test_board_missing(self):
        self.assert_ended(efictl("list", "--json", EFICTL_USER="a"), USAGE, "--board")

    def test_prints_wrong_usage_as_json(self):
        for words in (["list", "--bogus"], ["bogus"], [], ["backup"], ["diff", "--timeout", "0"]):
            with self.subTest(words=words):
                run = efictl(*words, "--json")
                self.assert_ended(run, USAGE)
                self.assertTrue(run.reason)


class LoginTest(BoardTest):
    def test_wrong_password(self):
        run = Account(self.address, "admin", "wrong").efictl("list", "--json")
        self.assert_ended(run, REFUSED, "password is wrong")
        self.assertEqual(run.json["reason"]["message"], 9104)

    def test_user_without_permission(self):
        for words in (["list"], ["backup", "--all", "--out", self.out],
                      ["restore", self.write("a.dat", configuration_file()), "--to", "3"]):
            with self.subTest(command=words[0]):
                run = Account(self.address, "viewer").efictl(*words, "--json")
                self.assert_ended(run, REFUSED, "permission")
                self.assertEqual(run.json["reason"]["message"], 12)
        self.assertEqual(self.left_on_board(), [])

    def test_password_from_a_file(self):
        file = self.write("password", b"admin\nsecond line\n")
        run = efictl("list", "--board", self.address, "--user", "admin", "--password-file", file)
        self.assert_ended(run, DONE)
        file.chmod(0o604)
        run = efictl("list", "--board", self.address, "--user", "admin", "--password-file", file)
        self.assert_ended(run, FAILED, "open to every user")

    def test_password_from_netrc(self):
        netrc = self.write("netrc", b"machine other login a password b\n"
                                    b"machine 127.0.0.1 login admin password admin\n")
        self.assert_ended(efictl("list", "--board", self.address, NETRC=str(netrc)), DONE)
        run = efictl("list", "--board", self.address, "--user", "else", NETRC=str(netrc))
        self.assert_ended(run, USAGE, "no password for else")

    def test_terminal_does_not_echo_the_password(self):
        child, terminal = pty.fork()
        if child == 0:
            os.execve(EFICTL, ["efictl", "list", "--board", self.address, "--user", "admin",
                               "--quiet"], environment())
        seen = b""
        while b"Password" not in seen:
            seen += os.read(terminal, 1000)
        time.sleep(0.2)  # an echo turned off too late would show in `seen`
        os.write(terminal, b"admin\n")
        try:
            while piece := os.read(terminal, 1000):
                seen += piece
        except OSError:
            pass
        self.assertEqual(os.waitstatus_to_exitcode(os.waitpid(child, 0)[1]), DONE, seen)
        self.assertNotIn(b"admin\r\n", seen.split(b": ", 1)[1])

    def test_password_missing(self):
        run = efictl("list", "--board", self.address, "--user", "admin", "--json")
        self.assert_ended(run, USAGE, "no password")

    def test_has_no_option_for_a_password(self):
        run = self.efictl("list", "--password", "admin")
        self.assert_ended(run, USAGE)

    def test_does_not_retry_a_throttled_login(self):
        answers = {"/login.cgi": html('<form action="/login.cgi"></form>'
                                      '<div data-outcome="refused"><p data-message="9107" '
                                      'data-code="0">Too many attempts</p></div>',
                                      "429 Too Many Requests")}
        with HostileBoard(answers) as board:
            run = Account(board.address).efictl("list", "--json")
            self.assert_ended(run, REFUSED, "Too many attempts")
            self.assertEqual(run.json["reason"]["message"], 9107)
            # A retry would count as another guess.
            self.assertEqual(board.requests, ["POST /login.cgi"])


class TLSTest(BoardTest):
    options = ("--tls",)

    def test_untrusted_certificate(self):
        logins = self.events("login")
        run = self.efictl("list", "--json")
        self.assert_ended(run, UNREACHABLE, "not trusted", "--cacert")
        self.assertEqual(self.events("login"), logins)

    def test_certificate_trusted_by_cacert(self):
        file = self.board.path("/var/lib/tls/certificate.pem")
        self.assert_ended(self.efictl("list", "--cacert", file), DONE)
        self.assertEqual(self.left_on_board(), [])

    def test_insecure_trusts_any_certificate(self):
        self.assert_ended(self.efictl("list", "--insecure"), DONE)

    def test_cacert_file_absent(self):
        run = self.efictl("list", "--cacert", self.folder / "absent.pem", "--json")
        self.assert_ended(run, FAILED, "--cacert")


class CertificateTest(FolderTest):
    """Uses another server, because a board would not start with such a certificate."""

    def answer_of(self, certificate, key):
        port = free_port()
        with subprocess.Popen(["openssl", "s_server", "-accept", str(port), "-cert", certificate,
                               "-key", key, "-quiet"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as server:
            try:
                return Account(f"https://127.0.0.1:{port}").efictl("list", "--cacert", certificate,
                                                                  "--json", "--timeout", 6)
            finally:
                server.kill()

    def test_expired_certificate(self):
        certificate, key = make_certificate(self.folder, "-days", "2")
        request = self.folder / "request.pem"
        subprocess.run(["openssl", "x509", "-x509toreq", "-in", certificate, "-signkey", key,
                        "-out", request], check=True, capture_output=True)
        subprocess.run(["openssl", "x509", "-req", "-in", request, "-signkey", key, "-days", "-1",
                        "-out", certificate], check=True, capture_output=True)
        self.assert_ended(self.answer_of(certificate, key), UNREACHABLE, "has expired")

    def test_certificate_for_another_name(self):
        run = self.answer_of(*make_certificate(self.folder, name="DNS:other"))
        self.assert_ended(run, UNREACHABLE, "for another name")


class RestartTest(BoardTest):
    def test_board_stops_during_backups(self):
        self.board.control("slow", 800, "--times", 30)
        process = subprocess.Popen([EFICTL, "backup", "--all", "--out", self.out, "--json",
                                    "--timeout", "8"], stdout=subprocess.PIPE,
                                   env=environment(**self.account.variables))
        while not self.backups():
            time.sleep(0.05)
            self.assertIsNone(process.poll())
        self.board.end()
        output = process.communicate(timeout=60)[0]
        self.board.start()
        self.assertEqual(process.returncode, UNREACHABLE, output)
        for name in self.backups():
            self.assertTrue((self.out / name).read_bytes().startswith(b"EFICONF\x1a"))

    def test_describes_an_unknown_page(self):
        pages = {"a web server": html("<title>It works</title>"),
                 "another kind": html("{}", kind="application/json"),
                 "an error": html("<title>Bad gateway</title>", "502 Bad Gateway")}
        for name, page in pages.items():
            with self.subTest(page=name), HostileBoard({"/": page}) as board:
                run = Account(board.address).efictl("list", "--json", "--timeout", 4)
                self.assert_ended(run, UNREACHABLE, "GET / ", "unknown kind")
        with HostileBoard({"/": menu(), "/login.cgi": html("<title>Other</title>")}) as board:
            run = Account(board.address).efictl("list", "--json")
            self.assert_ended(run, UNREACHABLE, "POST /login.cgi", "Other")

    def test_does_not_retry_a_lost_login(self):
        with HostileBoard({"/login.cgi": hang_up}) as board:
            self.assert_ended(Account(board.address).efictl("list"), UNREACHABLE, "broke")
            self.assertEqual(board.requests, ["POST /login.cgi"])


if __name__ == "__main__":
    unittest.main()
