/*
 * Keeps a single list of OpenGL functions from which both the pointer members and the code that
 * loads them are generated, so the two cannot drift apart. The list is a macro that takes the name
 * of another macro and applies it to each pair of pointer type and short name. Here it is expanded
 * into the members of GLApi; Load expands it again to look each one up. Load has to succeed before
 * the pointers are used, and the calls made through them need a current context on the calling
 * thread.
 */
#pragma once
// GLApi: the OpenGL 3.3 core entry points the renderer uses, loaded by name
// through the window's context (SDL_GL_GetProcAddress) rather than linked:
// a core context's functions past 1.1 can only be reached that way. Only
// engine/render includes this; nothing above the engine sees GL.

#include <GL/glcorearb.h>

namespace engine::gl {

// Each entry pairs a function pointer type from glcorearb.h with the function's name less its "gl"
// prefix. X(PFNGLCLEARPROC, Clear) becomes the member Clear in the struct and a lookup of
// "glClear" in Load, so adding a function takes one line here. The type must belong to the name:
// Load casts without any check, and calling through the wrong type is undefined behaviour. Keep
// the backslash on every line but the last, and put no line comment inside, as it would swallow
// the entries that follow.
#define WELLDRIVER_GL_FUNCTIONS(X)                                                                      \
    X(PFNGLGETSTRINGPROC, GetString)                                                                  \
    X(PFNGLGETERRORPROC, GetError)                                                                    \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                              \
    X(PFNGLENABLEPROC, Enable)                                                                        \
    X(PFNGLDISABLEPROC, Disable)                                                                      \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                    \
    X(PFNGLSCISSORPROC, Scissor)                                                                      \
    X(PFNGLCLEARPROC, Clear)                                                                          \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                  \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                  \
    X(PFNGLCULLFACEPROC, CullFace)                                                                    \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                          \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                              \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                                                \
    X(PFNGLFINISHPROC, Finish)                                                                        \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                      \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                      \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                          \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                          \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                      \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                              \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                            \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                            \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                          \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                              \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                    \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                          \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                            \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                              \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                            \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                  \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                          \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                  \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                  \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                  \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                  \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                  \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                    \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                              \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                              \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                          \
    X(PFNGLTEXPARAMETERFVPROC, TexParameterfv)                                                        \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                        \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                          \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                      \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                      \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                        \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                            \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                          \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)

// A plain table of function pointers, called like methods once filled, as in gl.Clear(mask) for a
// GLApi named gl. It owns no GL objects and has no clean-up of its own; a copy simply holds the
// same addresses. Load reports success only when every entry was found. After a failed first Load
// the entries ahead of the missing one are set while that one and the rest are null, so the table
// must not be used as if it were complete.
struct GLApi {
// Turns one list entry into one member. The null initialiser gives a table that has not been
// loaded a known state, where an uninitialised pointer would hold garbage that could not be told
// from a real address. The macro is needed for the single expansion below and is undefined right
// after it, which keeps the helper name from leaking into the files that include this header.
#define WELLDRIVER_GL_MEMBER(type, name) type name = nullptr;
    // Each expansion brings its own semicolon, so none follows here. Members are declared in list
    // order, which is also the order Load tries them in; when several functions are absent, the
    // one nearest the top of the list is the one reported. Removing an entry removes the member as
    // well, so code still calling it stops compiling instead of failing at run time.
    WELLDRIVER_GL_FUNCTIONS(WELLDRIVER_GL_MEMBER)
#undef WELLDRIVER_GL_MEMBER

    using ProcLoader = void* (*)(const char* name);
    // Fills every entry from `load` ("gl" + the member name). False, with
    // the first missing name in `missing`, when the context lacks one.
    bool Load(ProcLoader load, const char** missing = nullptr);
};

}  // namespace engine::gl
