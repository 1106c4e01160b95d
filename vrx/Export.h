// Symbol visibility of the shared libraries.
//
// The libraries are compiled with hidden visibility, so only what a public
// header declares is exported. Every public header wraps its declarations in
// VRX_API_BEGIN ... VRX_API_END: its classes (with their vtables, and the
// typeinfo that lets a caller catch the library's exceptions by type), its
// functions and the template instances it makes are exported; helpers that
// live only in the .cpp files are not. VRX_API exports one declaration.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VRX_API __attribute__((visibility("default")))
#define VRX_API_BEGIN _Pragma("GCC visibility push(default)")
#define VRX_API_END _Pragma("GCC visibility pop")
#else
#define VRX_API
#define VRX_API_BEGIN
#define VRX_API_END
#endif
