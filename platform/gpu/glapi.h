// The OpenGL 3.3 core entry points the GPU layer uses, loaded from the current context's
// provider (EGL or SDL2) rather than linked, so one binary runs on any driver.
#pragma once

#include <GL/glcorearb.h>

#include <cstdint>

#define QUELMAR_GL_FUNCTIONS(X)                                          \
  X(PFNGLGETSTRINGPROC, glGetString)                                     \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                 \
  X(PFNGLGETERRORPROC, glGetError)                                       \
  X(PFNGLENABLEPROC, glEnable)                                           \
  X(PFNGLDISABLEPROC, glDisable)                                         \
  X(PFNGLVIEWPORTPROC, glViewport)                                       \
  X(PFNGLSCISSORPROC, glScissor)                                         \
  X(PFNGLDEPTHRANGEPROC, glDepthRange)                                   \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                   \
  X(PFNGLCLEARDEPTHPROC, glClearDepth)                                   \
  X(PFNGLCLEARSTENCILPROC, glClearStencil)                               \
  X(PFNGLCLEARPROC, glClear)                                             \
  X(PFNGLCOLORMASKPROC, glColorMask)                                     \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                     \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                     \
  X(PFNGLSTENCILFUNCPROC, glStencilFunc)                                 \
  X(PFNGLSTENCILOPPROC, glStencilOp)                                     \
  X(PFNGLSTENCILMASKPROC, glStencilMask)                                 \
  X(PFNGLBLENDFUNCPROC, glBlendFunc)                                     \
  X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                             \
  X(PFNGLCULLFACEPROC, glCullFace)                                       \
  X(PFNGLFRONTFACEPROC, glFrontFace)                                     \
  X(PFNGLPOLYGONMODEPROC, glPolygonMode)                                 \
  X(PFNGLPOINTSIZEPROC, glPointSize)                                     \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                 \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                   \
  X(PFNGLFINISHPROC, glFinish)                                           \
  X(PFNGLFLUSHPROC, glFlush)                                             \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                 \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                           \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                 \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                   \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                             \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                             \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                             \
  X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                 \
  X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                           \
  X(PFNGLBINDSAMPLERPROC, glBindSampler)                                 \
  X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                     \
  X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                     \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                   \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                             \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                   \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                   \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                             \
  X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                           \
  X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                 \
  X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                           \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                         \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                   \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                         \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                 \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)         \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)       \
  X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                           \
  X(PFNGLCREATESHADERPROC, glCreateShader)                               \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                               \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                             \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                 \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                       \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                               \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                             \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                               \
  X(PFNGLDETACHSHADERPROC, glDetachShader)                               \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                 \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                               \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                     \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                             \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                   \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                   \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                     \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)               \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                 \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                         \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                   \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)               \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)         \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)           \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                         \
  X(PFNGLDRAWBUFFERPROC, glDrawBuffer)                                   \
  X(PFNGLREADBUFFERPROC, glReadBuffer)                                   \
  X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D)                     \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                       \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                 \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                       \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                 \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                   \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)

namespace plat::gl {

// These are variables in plat::gl, not functions, though a call such as glClear(mask) reads the
// same. They start out null and are set by loadFunctions, so calling one before the first load is
// a call through a null pointer. After a failed load the entries that were found are set and the
// missing ones are null, which is why callers go by the result of the load and not by a single
// pointer. A load replaces the whole set for the entire program; there is no set per context.
#define QUELMAR_GL_DECLARE(type, name) extern type name;
// The helper macro is dropped after this expansion, but the list itself stays defined, because
// glapi.cpp expands it three more times with macros of its own.
QUELMAR_GL_FUNCTIONS(QUELMAR_GL_DECLARE)
#undef QUELMAR_GL_DECLARE

using ProcLoader = void* (*)(const char* name);
// Fills every entry from the loader; false (naming the first missing one in the debug output)
// when one cannot be found.
bool loadFunctions(ProcLoader loader);
// Tells how the latest load ended: true only if every entry was found. A failed load turns it
// false even when an earlier one had succeeded. Destroying a context does not change it, so it
// says nothing about whether a context is current now; contextCurrent in glcontext.h answers that.
bool functionsLoaded();
// How many OpenGL calls have been made since the start.
int64_t callCount();

}  // namespace plat::gl
