// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/GLES.h"

#include <EGL/egl.h>

namespace oes {

// Keeps the framebuffer-object functions as pointers that start out null and are filled in by name
// through eglGetProcAddress. loadFramebufferEntryPoints() has to run before the first call through
// oes::, because calling a null pointer crashes. The pointers are shared by the whole program, and
// readTexture tests one of them before it uses the others.
PFNGLGENFRAMEBUFFERSOESPROC glGenFramebuffersOES = nullptr;
PFNGLDELETEFRAMEBUFFERSOESPROC glDeleteFramebuffersOES = nullptr;
PFNGLBINDFRAMEBUFFEROESPROC glBindFramebufferOES = nullptr;
PFNGLGENRENDERBUFFERSOESPROC glGenRenderbuffersOES = nullptr;
PFNGLDELETERENDERBUFFERSOESPROC glDeleteRenderbuffersOES = nullptr;
PFNGLBINDRENDERBUFFEROESPROC glBindRenderbufferOES = nullptr;
PFNGLRENDERBUFFERSTORAGEOESPROC glRenderbufferStorageOES = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFEROESPROC glFramebufferRenderbufferOES = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DOESPROC glFramebufferTexture2DOES = nullptr;
PFNGLGETRENDERBUFFERPARAMETERIVOESPROC glGetRenderbufferParameterivOES = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSOESPROC glCheckFramebufferStatusOES = nullptr;

namespace {
template <typename Fn> bool load(Fn &fn, const char *name)
{
    // A pointer that was found earlier is kept, so a repeated call asks EGL just for the names
    // still missing.
    if (!fn) {
        fn = reinterpret_cast<Fn>(eglGetProcAddress(name));
    }
    return fn != nullptr;
}
} // namespace

bool loadFramebufferEntryPoints()
{
    bool ok = true;
    // &= does not short-circuit as && would: one missing function turns the result false, but the
    // lookups after it still run.
    ok &= load(glGenFramebuffersOES, "glGenFramebuffersOES");
    ok &= load(glDeleteFramebuffersOES, "glDeleteFramebuffersOES");
    ok &= load(glBindFramebufferOES, "glBindFramebufferOES");
    ok &= load(glGenRenderbuffersOES, "glGenRenderbuffersOES");
    ok &= load(glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES");
    ok &= load(glBindRenderbufferOES, "glBindRenderbufferOES");
    ok &= load(glRenderbufferStorageOES, "glRenderbufferStorageOES");
    ok &= load(glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES");
    ok &= load(glFramebufferTexture2DOES, "glFramebufferTexture2DOES");
    ok &= load(glGetRenderbufferParameterivOES, "glGetRenderbufferParameterivOES");
    ok &= load(glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES");
    return ok;
}

} // namespace oes
