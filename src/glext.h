// The OpenGL 1.2 to 2.0 constants and entry-point types the GL display uses, and
// nothing more. Windows' own GL header stops at 1.1, and everything newer has to be
// resolved at run time, so the display declares just what it calls. Also the list of
// the GL 1.1 and WGL calls, which on Windows are resolved at run time too.
#ifndef TINT_GLEXT_H
#define TINT_GLEXT_H

// Entry points follow the GL calling convention: __stdcall on 32-bit Windows
// (APIENTRY comes from the system headers there), nothing elsewhere.
#ifndef APIENTRY
#define APIENTRY
#endif
#ifndef APIENTRYP
#define APIENTRYP APIENTRY *
#endif

typedef char GLchar;

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_TEXTURE0
#define GL_TEXTURE0 0x84C0
#endif
#ifndef GL_TEXTURE1
#define GL_TEXTURE1 0x84C1
#endif
#ifndef GL_ACTIVE_TEXTURE
#define GL_ACTIVE_TEXTURE 0x84E0
#endif
#ifndef GL_FRAGMENT_SHADER
#define GL_FRAGMENT_SHADER 0x8B30
#endif
#ifndef GL_VERTEX_SHADER
#define GL_VERTEX_SHADER 0x8B31
#endif
#ifndef GL_SHADING_LANGUAGE_VERSION
#define GL_SHADING_LANGUAGE_VERSION 0x8B8C
#endif
#ifndef GL_COMPILE_STATUS
#define GL_COMPILE_STATUS 0x8B81
#endif
#ifndef GL_LINK_STATUS
#define GL_LINK_STATUS 0x8B82
#endif
#ifndef GL_INFO_LOG_LENGTH
#define GL_INFO_LOG_LENGTH 0x8B84
#endif

// The entry points past OpenGL 1.1 that the display resolves at run time, each named
// once here: X(pointer type, return type, GL name, parameters, the display's pointer).
// Each group is in the order the display looks it up; the first entry of a group
// stands for the whole group. The X11 platform answers wglGetProcAddress for exactly
// these (and a few more that only tests ask for).
#define TINT_GL13_FUNCS(X) X(PFNGLACTIVETEXTUREPROC, void, glActiveTexture, (GLenum texture), gl_active_texture)

#define TINT_GL20_FUNCS(X)                                                                                             \
	X(PFNGLCREATEPROGRAMPROC, GLuint, glCreateProgram, (void), gl_create_program)                                      \
	X(PFNGLDELETEPROGRAMPROC, void, glDeleteProgram, (GLuint program), gl_delete_program)                              \
	X(PFNGLCREATESHADERPROC, GLuint, glCreateShader, (GLenum type), gl_create_shader)                                  \
	X(PFNGLDELETESHADERPROC, void, glDeleteShader, (GLuint shader), gl_delete_shader)                                  \
	X(PFNGLSHADERSOURCEPROC, void, glShaderSource,                                                                     \
		(GLuint shader, GLsizei count, const GLchar *const *string, const GLint *length), gl_shader_source)            \
	X(PFNGLCOMPILESHADERPROC, void, glCompileShader, (GLuint shader), gl_compile_shader)                               \
	X(PFNGLGETSHADERIVPROC, void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params), gl_get_shaderiv)       \
	X(PFNGLGETSHADERINFOLOGPROC, void, glGetShaderInfoLog,                                                             \
		(GLuint shader, GLsizei bufsize, GLsizei * length, GLchar * log), gl_get_shader_info_log)                      \
	X(PFNGLATTACHSHADERPROC, void, glAttachShader, (GLuint program, GLuint shader), gl_attach_shader)                  \
	X(PFNGLLINKPROGRAMPROC, void, glLinkProgram, (GLuint program), gl_link_program)                                    \
	X(PFNGLGETPROGRAMIVPROC, void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params), gl_get_programiv)   \
	X(PFNGLGETPROGRAMINFOLOGPROC, void, glGetProgramInfoLog,                                                           \
		(GLuint program, GLsizei bufsize, GLsizei * length, GLchar * log), gl_get_program_info_log)                    \
	X(PFNGLUSEPROGRAMPROC, void, glUseProgram, (GLuint program), gl_use_program)                                       \
	X(PFNGLGETUNIFORMLOCATIONPROC, GLint, glGetUniformLocation, (GLuint program, const GLchar *name),                  \
		gl_get_uniform_location)                                                                                       \
	X(PFNGLUNIFORM1IPROC, void, glUniform1i, (GLint location, GLint v0), gl_uniform1i)                                 \
	X(PFNGLUNIFORM2FPROC, void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), gl_uniform2f)                   \
	X(PFNGLUNIFORMMATRIX4FVPROC, void, glUniformMatrix4fv,                                                             \
		(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), gl_uniform_matrix4fv)

// The OpenGL 1.1 and WGL calls of the host and the display. On Windows they too are
// resolved at run time, from the system folder's opengl32.dll (syslib_win32.cpp), so
// that the program file imports nothing that a DLL beside it could stand in for; the
// Windows part of platform.h turns each name into its pointer. Elsewhere they are
// linked. X(return type, name, parameters, pointer).
#define TINT_GL11_FUNCS(X)                                                                                             \
	X(void, glBegin, (GLenum mode), gl_begin)                                                                          \
	X(void, glBindTexture, (GLenum target, GLuint texture), gl_bind_texture)                                           \
	X(void, glClear, (GLbitfield mask), gl_clear)                                                                      \
	X(void, glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), gl_clear_color)                            \
	X(void, glDeleteTextures, (GLsizei n, const GLuint *textures), gl_delete_textures)                                 \
	X(void, glDisable, (GLenum cap), gl_disable)                                                                       \
	X(void, glEnable, (GLenum cap), gl_enable)                                                                         \
	X(void, glEnd, (void), gl_end)                                                                                     \
	X(void, glGenTextures, (GLsizei n, GLuint * textures), gl_gen_textures)                                            \
	X(GLenum, glGetError, (void), gl_get_error)                                                                        \
	X(void, glGetIntegerv, (GLenum pname, GLint * params), gl_get_integerv)                                            \
	X(const GLubyte *, glGetString, (GLenum name), gl_get_string)                                                      \
	X(void, glPixelStorei, (GLenum pname, GLint param), gl_pixel_storei)                                               \
	X(void, glReadBuffer, (GLenum mode), gl_read_buffer)                                                               \
	X(void, glReadPixels,                                                                                              \
		(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid * pixels),                \
		gl_read_pixels)                                                                                                \
	X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), gl_scissor)                                  \
	X(void, glTexImage1D,                                                                                              \
		(GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border, GLenum format, GLenum type,    \
			const GLvoid *pixels),                                                                                     \
		gl_tex_image_1d)                                                                                               \
	X(void, glTexImage2D,                                                                                              \
		(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, \
			GLenum type, const GLvoid *pixels),                                                                        \
		gl_tex_image_2d)                                                                                               \
	X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), gl_tex_parameteri)                            \
	X(void, glTexSubImage1D,                                                                                           \
		(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type, const GLvoid *pixels),  \
		gl_tex_sub_image_1d)                                                                                           \
	X(void, glTexSubImage2D,                                                                                           \
		(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,       \
			GLenum type, const GLvoid *pixels),                                                                        \
		gl_tex_sub_image_2d)                                                                                           \
	X(void, glVertex2f, (GLfloat x, GLfloat y), gl_vertex2f)                                                           \
	X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), gl_viewport)                                \
	X(HGLRC, wglCreateContext, (HDC dc), wgl_create_context)                                                           \
	X(BOOL, wglDeleteContext, (HGLRC ctx), wgl_delete_context)                                                         \
	X(PROC, wglGetProcAddress, (LPCSTR name), wgl_get_proc_address)                                                    \
	X(BOOL, wglMakeCurrent, (HDC dc, HGLRC ctx), wgl_make_current)

#define TINT_GL_TYPEDEF(type, ret, name, params, ptr) typedef ret(APIENTRYP type) params;
TINT_GL13_FUNCS(TINT_GL_TYPEDEF)
TINT_GL20_FUNCS(TINT_GL_TYPEDEF)
#undef TINT_GL_TYPEDEF

#endif
