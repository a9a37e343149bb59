"""An SMTP server with implicit TLS on 127.0.0.1 for the tests.

    smtpserver.py FOLDER USER PASSWORD [SECONDS]

Makes a certificate authority and a certificate for 127.0.0.1 signed by it (FOLDER/ca.pem),
listens on a free port of 127.0.0.1 chosen by the system, prints "PORT <n>" and takes mail
that logs in as USER with PASSWORD, for any recipient but those whose address begins
"rechazado", which it refuses as unknown. Like a strict mail server, it refuses a message
whose encoded words (RFC 2047) do not each decode on their own to whole characters, or whose
quoted-printable body (RFC 2045) has a line over 76 characters or anything a lenient decoder
would have to guess at, and says why in its reply. Each message taken is written to
FOLDER/mail-<n>.json: the envelope, the raw message and what is read in it (subject and
headers by Python's own mail parser, the body decoded strictly). Ends when its standard input
closes, so it never outlives the test, or after SECONDS when they are given (the tests give
them, so that a server whose test hangs does not linger either).
"""

import asyncio
import base64
import datetime
import email
import email.header
import email.policy
import ipaddress
import json
import logging
import os
import re
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult
from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def make_certificates(folder):
    now = datetime.datetime.utcnow()
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Test mail CA")])
    ca = (x509.CertificateBuilder()
          .subject_name(ca_name).issuer_name(ca_name)
          .public_key(ca_key.public_key()).serial_number(x509.random_serial_number())
          .not_valid_before(now - datetime.timedelta(hours=1))
          .not_valid_after(now + datetime.timedelta(days=2))
          .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
          .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                       content_commitment=False, key_encipherment=False,
                                       data_encipherment=False, key_agreement=False,
                                       encipher_only=False, decipher_only=False), critical=True)
          .add_extension(x509.SubjectKeyIdentifier.from_public_key(ca_key.public_key()), critical=False)
          .sign(ca_key, hashes.SHA256()))
    key = ec.generate_private_key(ec.SECP256R1())
    cert = (x509.CertificateBuilder()
            .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")]))
            .issuer_name(ca_name)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(hours=1))
            .not_valid_after(now + datetime.timedelta(days=2))
            .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                           critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(ca_key.public_key()), critical=False)
            .sign(ca_key, hashes.SHA256()))
    pem = serialization.Encoding.PEM
    with open(os.path.join(folder, "ca.pem"), "wb") as f:
        f.write(ca.public_bytes(pem))
    cert_file = os.path.join(folder, "server.pem")
    key_file = os.path.join(folder, "server.key")
    with open(cert_file, "wb") as f:
        f.write(cert.public_bytes(pem))
    with open(key_file, "wb") as f:
        f.write(key.private_bytes(pem, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()))
    return cert_file, key_file


class Refused(ValueError):
    pass


ESCAPE = re.compile(rb"=[0-9A-F]{2}")
ENCODED_WORD = re.compile(r"=\?([^?\s]*)\?([^?\s]*)\?([^?\s]*)\?=")


def strict_quoted_printable(body):
    """The bytes of a quoted-printable body, with nothing left to a lenient decoder's guess:
    lines of at most 76 characters, "=" only before two upper-case hex digits or as the last
    character (a soft break), no blank at a line's end, only printable ASCII, blanks and tabs."""
    lines = body.split(b"\r\n")
    if lines[-1] == b"":
        lines.pop()  # the CR LF that ends the last line
    out = bytearray()
    for n, line in enumerate(lines, 1):
        def refuse(why):
            raise Refused("quoted-printable line %d %s: %s" % (n, why, ascii(line[:100])[2:-1]))
        if len(line) > 76:
            refuse("is longer than 76 characters")
        if line.endswith((b" ", b"\t")):
            refuse("ends in a blank")
        soft = line.endswith(b"=")
        text = line[:-1] if soft else line
        i = 0
        while i < len(text):
            if text[i] == ord("="):
                if not ESCAPE.match(text, i):
                    refuse("has an \"=\" at %d not followed by two upper-case hex digits" % (i + 1))
                out.append(int(text[i + 1:i + 3], 16))
                i += 3
            elif text[i] in b" \t" or 33 <= text[i] <= 126:
                out.append(text[i])
                i += 1
            else:
                refuse("has the byte %d" % text[i])
        if not soft:
            out += b"\r\n"
    return bytes(out)


def check_encoded_words(name, value):
    """Every encoded word of a header decodes on its own, as a reader may decode it: valid
    base64 or Q, and whole characters of its charset (none split with the next word)."""
    for word in ENCODED_WORD.finditer(value):
        charset, encoding, text = word.groups()
        try:
            if len(word.group(0)) > 75:
                raise ValueError("longer than 75 characters")
            if encoding.upper() == "B":
                data = base64.b64decode(text, validate=True)
            elif encoding.upper() == "Q" and not re.search(r"=(?![0-9A-F]{2})", text):
                data = re.sub(rb"=([0-9A-F]{2})", lambda e: bytes([int(e.group(1), 16)]),
                              text.replace("_", " ").encode("ascii"))
            else:
                raise ValueError("bad encoding")
            data.decode(charset)  # strict: a character cut at the word's end fails here
        except (ValueError, LookupError) as e:
            raise Refused("%s: encoded word %s does not decode on its own (%s)" % (name, word.group(0), e))


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A mailbox the server does not know: any address whose local part begins "rechazado".
        if address.lower().startswith("rechazado"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8", "surrogateescape")
        parsed = email.message_from_bytes(raw, policy=email.policy.compat32)
        try:
            for k, v in parsed.items():
                check_encoded_words(k, v)
            body = parsed.get_payload(decode=True) or b""
            if (parsed.get("Content-Transfer-Encoding") or "").strip().lower() == "quoted-printable":
                body = strict_quoted_printable(raw.partition(b"\r\n\r\n")[2])
        except Refused as e:
            return "554 5.6.0 Message refused: %s" % e
        subject = str(email.header.make_header(email.header.decode_header(parsed.get("Subject", ""))))
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "login": session.auth_data,
            "raw": base64.b64encode(raw).decode(),
            "subject": subject,
            "headers": [[k, v, str(email.header.make_header(email.header.decode_header(v)))]
                        for k, v in parsed.items()],
            "charset": parsed.get_content_charset(),
            "body": base64.b64encode(body).decode(),
        }
        name = os.path.join(self.folder, "mail-%d.json" % self.count)
        with open(name + ".tmp", "w") as f:
            json.dump(record, f)
        os.replace(name + ".tmp", name)  # a reader never sees half a file
        return "250 OK"


def main():
    # Plain AUTH is what the test wants (the whole connection is TLS): no warnings about it.
    warnings.simplefilter("ignore")
    logging.disable(logging.CRITICAL)
    folder, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
    limit = float(sys.argv[4]) if len(sys.argv) > 4 else None
    cert_file, key_file = make_certificates(folder)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert_file, key_file)
    handler = Handler(folder)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user and auth_data.password == password
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode() if ok else None)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    factory = lambda: SMTP(handler, hostname="127.0.0.1", authenticator=authenticate,
                           auth_required=True, auth_require_tls=False, loop=loop)
    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=0, ssl=context))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def wait_for_end():
        sys.stdin.buffer.read()  # returns when the test closes the pipe or ends
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=wait_for_end, daemon=True).start()
    if limit is not None:
        loop.call_later(limit, loop.stop)
    loop.run_forever()
    server.close()
    # The thread still reading the input would make the interpreter's own shutdown abort.
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
