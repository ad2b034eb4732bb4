// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the floors share: a surfaceless EGL context with OpenGL ES 1.1, a colour framebuffer,
// a grid's strips with a melt on it (the 40 x 57 grid's 56 unless told), and a 1024 x 1024 texture. Nothing of
// Goopix's own code, so a floor is what the hardware and Mesa give with no program around them.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sched.h>

namespace bare {

inline double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
};

// As an application on Mesa's software renderer best sets it: one renderer thread for each core
// the process may run on (Mesa's own choice counts every core of the machine), unless told.
inline void chooseRendererThreads()
{
    if (std::getenv("LP_NUM_THREADS")) {
        return;
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        setenv("LP_NUM_THREADS", std::to_string(CPU_COUNT(&allowed)).c_str(), 1);
    }
}

inline Context makeContext()
{
    Context c;
    chooseRendererThreads();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    c.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    eglInitialize(c.display, nullptr, nullptr);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(c.display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c.context == EGL_NO_CONTEXT || !eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context)) {
        std::fprintf(stderr, "no OpenGL ES 1.1 context\n");
        std::exit(1);
    }
    c.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
    c.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
    c.genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(eglGetProcAddress("glGenRenderbuffersOES"));
    c.bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(eglGetProcAddress("glBindRenderbufferOES"));
    c.renderbufferStorage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(eglGetProcAddress("glRenderbufferStorageOES"));
    c.framebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(eglGetProcAddress("glFramebufferRenderbufferOES"));
    c.framebufferTexture2D =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
    return c;
}

inline void makeFramebuffer(const Context &c, int width, int height)
{
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    c.genFramebuffers(1, &framebuffer);
    c.genRenderbuffers(1, &renderbuffer);
    c.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    c.bindRenderbuffer(GL_RENDERBUFFER_OES, renderbuffer);
    c.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    c.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
}

inline GLuint makeTexture(const unsigned char *rgba, int side = 1024)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// The strips of an n x m grid (m - 1 strips of 2n vertices), positions and texture coordinates
// ready to draw from one array each, over a 320 x 460-point view with a small melt. A larger
// window's grid is finer: the app makes one column and one row for every 8 points.
struct Strips {
    int n = 40;
    int m = 57;
    std::vector<float> positions;
    std::vector<float> texCoords;

    explicit Strips(int columns = 40, int rows = 57) : n(columns), m(rows)
    {
        // The same melt on a finer grid: as far as its columns are apart.
        const float amplitude = 3.0f * 39.0f / static_cast<float>(n - 1);
        for (int j = 0; j < m - 1; ++j) {
            for (int i = 0; i < n; ++i) {
                for (int k = 0; k < 2; ++k) {
                    const float x = 320.0f / (n - 1) * i + amplitude * std::sin(0.3f * (i + j + k));
                    const float y = 460.0f / (m - 1) * (j + k);
                    positions.push_back(x);
                    positions.push_back(y);
                    texCoords.push_back(1.0f / (n - 1) * i);
                    texCoords.push_back(1.0f / (m - 1) * (m - 1 - j - k));
                }
            }
        }
    }

    // As the app draws: the faces a fold turns over are culled.
    void draw(GLuint texture) const
    {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        for (int j = 0; j < m - 1; ++j) {
            glDrawArrays(GL_TRIANGLE_STRIP, 2 * n * j, 2 * n);
        }
    }
};

// One frame as a bare program draws it: clear, the strips, and the read-back of every pixel.
inline void drawFrame(const Strips &strips, GLuint texture, int width, int height, unsigned char *pixels)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 320, 0, 460, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    strips.draw(texture);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

} // namespace bare
