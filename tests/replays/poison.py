#!/usr/bin/env python3
"""poison.py IN FIELD VALUE OUT: the replay IN with its start state's FIELD set to VALUE
(a double) and the checksum made good again, written to OUT; exits 1 when the start
state has no such field. The poisoned-replay tests and the fuzz seed made from the pad
game use it."""
import struct
import sys
import zlib

src, field, value, out = sys.argv[1:5]
b = bytearray(open(src, 'rb').read())
checkpoints, state_size = struct.unpack_from('<I', b, 60)[0], struct.unpack_from('<I', b, 72)[0]
pos = 76 + 8 * checkpoints
end = pos + state_size
while pos < end:
    n = b[pos]
    if b[pos + 1:pos + 1 + n].decode() == field:
        struct.pack_into('<d', b, pos + 1 + n, float(value))
        break
    pos += 1 + n + 8
else:
    sys.exit('no field ' + field)
b[-4:] = (zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF).to_bytes(4, 'little')
open(out, 'wb').write(b)
