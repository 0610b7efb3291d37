#!/usr/bin/python3
"""didll_keys.py: a script client of BRASK_DLL, as automation clients call a class: by name.

It finds the class of the prog id BRASK_DLL.DIDLL in the registration store, loads the
library registered for it, asks its class factory for the object's IDispatch, and calls
every method through GetIDsOfNames and Invoke, with nothing but Python's ctypes. Like
didll_keys.cpp it opens a small SDL window (the keyboard answers for a window of the
client's own process), then prints the scan codes of the keys held, a line each time they
change, until Escape is held. Register the library once first (brask-regsvr).

    python3 didll_keys.py
"""
import configparser
import ctypes
import os
import sys
from ctypes import POINTER, byref, c_char_p, c_int16, c_int32, c_uint16, c_uint32, c_void_p

PROG_ID = "BRASK_DLL.DIDLL"
KEY_ESCAPE = 0x01


class Guid(ctypes.Structure):
    _fields_ = [("data1", c_uint32), ("data2", c_uint16), ("data3", c_uint16), ("data4", ctypes.c_ubyte * 8)]

    @classmethod
    def parse(cls, text):
        """The braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}."""
        digits = text.strip().strip("{}").replace("-", "")
        raw = bytes.fromhex(digits)
        if len(raw) != 16:
            raise ValueError("not a class id: " + text)
        return cls(int.from_bytes(raw[0:4], "big"), int.from_bytes(raw[4:6], "big"),
                   int.from_bytes(raw[6:8], "big"), (ctypes.c_ubyte * 8)(*raw[8:16]))


IID_NULL = Guid()
IID_IDISPATCH = Guid.parse("{00020400-0000-0000-C000-000000000046}")
IID_ICLASSFACTORY = Guid.parse("{00000001-0000-0000-C000-000000000046}")

# Variant types and dispatch flags.
VT_I4, VT_BOOL, VT_UNKNOWN, VT_BYREF = 3, 11, 13, 0x4000
DISPATCH_METHOD = 1


class VariantValue(ctypes.Union):
    _fields_ = [("lVal", c_int32), ("boolVal", c_int16), ("pointer", c_void_p), ("bits", ctypes.c_uint64)]


class Variant(ctypes.Structure):
    """The 16-byte variant: type, six reserved bytes, the value."""
    _fields_ = [("vt", c_uint16), ("reserved", c_uint16 * 3), ("value", VariantValue)]


class DispParams(ctypes.Structure):
    _fields_ = [("args", POINTER(Variant)), ("namedIds", POINTER(c_int32)), ("count", c_uint32),
                ("namedCount", c_uint32)]


def method(obj, slot, restype, *argtypes):
    """The function in slot of obj's interface table, taking the object first."""
    table = ctypes.cast(obj, POINTER(POINTER(c_void_p)))[0]
    return ctypes.CFUNCTYPE(restype, c_void_p, *argtypes)(table[slot])


def release(obj):
    method(obj, 2, c_uint32)(obj)


def check(status, what):
    if status < 0:
        sys.exit("didll_keys.py: %s failed (0x%08X)" % (what, status & 0xFFFFFFFF))


def registered_library(prog_id):
    """The library the registration store names for the class of prog_id."""
    config = os.environ.get("XDG_CONFIG_HOME", "")
    if not os.path.isabs(config):
        config = os.path.join(os.path.expanduser("~"), ".config")
    store = configparser.ConfigParser(interpolation=None, strict=False)
    store.read(os.path.join(config, "components", "registry.ini"), encoding="utf-8")
    sections = {name.lower(): name for name in store.sections()}
    prog = sections.get(("ProgID\\" + prog_id).lower())
    if not prog:
        sys.exit("didll_keys.py: %s is not registered; register the library with brask-regsvr" % prog_id)
    clsid = store[prog]["CLSID"]
    cls = sections.get(("CLSID\\" + clsid).lower())
    if not cls or "InprocServer32" not in store[cls]:
        sys.exit("didll_keys.py: the class %s is not registered" % clsid)
    return Guid.parse(clsid), store[cls]["InprocServer32"]


class Dispatch:
    """An IDispatch called by member name, as an automation client calls it."""
    GET_IDS_OF_NAMES, INVOKE = 5, 6

    def __init__(self, obj):
        self.obj = obj
        self.get_ids = method(obj, self.GET_IDS_OF_NAMES, c_int32, POINTER(Guid), POINTER(c_char_p), c_uint32,
                              c_uint32, POINTER(c_int32))
        self.invoke = method(obj, self.INVOKE, c_int32, c_int32, POINTER(Guid), c_uint32, c_uint16,
                             POINTER(DispParams), POINTER(Variant), POINTER(c_uint32))
        self.ids = {}

    def id_of(self, name):
        if name not in self.ids:
            names = (c_char_p * 1)(name.encode())
            dispid = c_int32(-1)
            check(self.get_ids(self.obj, byref(IID_NULL), names, 1, 0, byref(dispid)), "GetIDsOfNames " + name)
            self.ids[name] = dispid.value
        return self.ids[name]

    def call(self, name, *args):
        """Calls member name with the arguments in the order they are written; its result variant."""
        array = (Variant * max(len(args), 1))(*reversed(args))  # the last argument comes first
        params = DispParams(array, None, len(args), 0)
        result, arg_error = Variant(), c_uint32(0)
        check(self.invoke(self.obj, self.id_of(name), byref(IID_NULL), 0, DISPATCH_METHOD, byref(params),
                          byref(result), byref(arg_error)), name)
        return result


def i4(value):
    v = Variant(vt=VT_I4)
    v.value.lVal = value
    return v


def unknown(pointer):
    v = Variant(vt=VT_UNKNOWN)
    v.value.pointer = pointer.value
    return v


def ref_unknown(slot):
    v = Variant(vt=VT_BYREF | VT_UNKNOWN)
    v.value.pointer = ctypes.addressof(slot)
    return v


def main():
    if len(sys.argv) > 1:
        print("usage: didll_keys.py", file=sys.stderr)
        return 2
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    sdl.SDL_CreateWindow.restype = c_void_p
    sdl.SDL_CreateWindow.argtypes = [c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int, c_uint32]
    sdl.SDL_GetWindowID.argtypes = [c_void_p]
    sdl.SDL_GetError.restype = c_char_p
    if sdl.SDL_Init(0x20) != 0:  # SDL_INIT_VIDEO
        sys.exit("didll_keys.py: " + sdl.SDL_GetError().decode())
    anywhere = 0x1FFF0000  # SDL_WINDOWPOS_UNDEFINED
    window = sdl.SDL_CreateWindow(b"didll_keys.py", anywhere, anywhere, 320, 120, 0)
    if not window:
        sys.exit("didll_keys.py: " + sdl.SDL_GetError().decode())

    clsid, path = registered_library(PROG_ID)
    library = ctypes.CDLL(path)
    library.DllGetClassObject.restype = c_int32
    library.DllGetClassObject.argtypes = [POINTER(Guid), POINTER(Guid), POINTER(c_void_p)]
    factory, obj = c_void_p(), c_void_p()
    check(library.DllGetClassObject(byref(clsid), byref(IID_ICLASSFACTORY), byref(factory)), "DllGetClassObject")
    create = method(factory, 3, c_int32, c_void_p, POINTER(Guid), POINTER(c_void_p))
    check(create(factory, None, byref(IID_IDISPATCH), byref(obj)), "CreateInstance")
    release(factory)

    didll = Dispatch(obj)
    keyboard = c_void_p()
    didll.call("Init")
    didll.call("InitKeyBord", i4(sdl.SDL_GetWindowID(window)), ref_unknown(keyboard))
    if not keyboard:
        sys.exit("didll_keys.py: no keyboard")
    print("ready: %s by name, GetKey is dispatch id 0x%08X" % (PROG_ID, didll.id_of("GetKey") & 0xFFFFFFFF),
          flush=True)

    event = ctypes.create_string_buffer(64)  # an SDL_Event
    last, escape = None, False
    while not escape:
        while sdl.SDL_PollEvent(event):
            escape = escape or int.from_bytes(event.raw[0:4], "little") == 0x100  # SDL_QUIT
        held = [code for code in range(256) if didll.call("GetKey", unknown(keyboard), i4(code)).value.boolVal]
        escape = escape or KEY_ESCAPE in held
        line = "keys " + (" ".join("0x%02X" % code for code in held) or "-")
        if line != last:
            print(line, flush=True)
            last = line
        sdl.SDL_Delay(10)

    # The client owns its device: it unacquires and releases it, then the object.
    method(keyboard, 4, c_int32)(keyboard)  # Unacquire
    release(keyboard)
    release(obj)
    sdl.SDL_DestroyWindow(c_void_p(window))
    sdl.SDL_Quit()
    print("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
