#pragma once
// GLES2 headers for the render module's own .cpp files (never included by public headers).
#define GL_GLEXT_PROTOTYPES 1
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
