// Display lists: each recorded call is its own entry point again, run with
// the arguments it was given (texture images uploaded once, at compile time).
#include "layer_state.h"
#include "list_record.h"

using namespace vlmr::gl;

namespace {

// Runs a list's commands in order; a name with no list is skipped without error. call_depth counts
// nested calls, so a list that calls itself stops after kListNesting levels instead of recursing
// without end.
void call_list(State& S, GLuint list) {
  auto found = S.lists.find(list);
  if (found == S.lists.end()) return;
  if (S.call_depth >= kListNesting) return;  // deeper calls are ignored, as GL says
  ++S.call_depth;
  // A copy: a list may delete or redefine lists while it runs.
  const std::vector<ListCommand> commands = found->second;
  for (const auto& command : commands) command();
  --S.call_depth;
}

// Reads the i-th name from the caller's array in the given type. Signed and float values are
// converted to GLuint, a float by truncation. The GL_n_BYTES forms join n unsigned bytes high byte
// first, e.g. GL_2_BYTES on bytes {1, 2} gives 1 * 256 + 2 = 258. An unknown type gives 0, though
// glCallLists checks the type first.
GLuint list_name(GLenum type, const void* lists, GLsizei i) {
  switch (type) {
    case GL_BYTE: return static_cast<GLuint>(static_cast<const GLbyte*>(lists)[i]);
    case GL_UNSIGNED_BYTE: return static_cast<const GLubyte*>(lists)[i];
    case GL_SHORT: return static_cast<GLuint>(static_cast<const GLshort*>(lists)[i]);
    case GL_UNSIGNED_SHORT: return static_cast<const GLushort*>(lists)[i];
    case GL_INT: return static_cast<GLuint>(static_cast<const GLint*>(lists)[i]);
    case GL_UNSIGNED_INT: return static_cast<const GLuint*>(lists)[i];
    case GL_FLOAT: return static_cast<GLuint>(static_cast<const GLfloat*>(lists)[i]);
    case GL_2_BYTES: {
      const auto* b = static_cast<const GLubyte*>(lists) + 2 * i;
      return b[0] * 256u + b[1];
    }
    case GL_3_BYTES: {
      const auto* b = static_cast<const GLubyte*>(lists) + 3 * i;
      return (b[0] * 256u + b[1]) * 256u + b[2];
    }
    case GL_4_BYTES: {
      const auto* b = static_cast<const GLubyte*>(lists) + 4 * i;
      return ((b[0] * 256u + b[1]) * 256u + b[2]) * 256u + b[3];
    }
    default: return 0;
  }
}

// Relies on the GL header numbering GL_BYTE through GL_FLOAT as one consecutive run of enums.
bool list_type_known(GLenum type) {
  return (type >= GL_BYTE && type <= GL_FLOAT) || type == GL_2_BYTES || type == GL_3_BYTES ||
         type == GL_4_BYTES;
}

}  // namespace

extern "C" {

// Walks the used names in order from 1, moving the candidate start past each one that falls inside
// the run. With lists {1, 2, 5} and range 2, names 1 and 2 push first to 3, then 5 >= 3 + 2 ends
// the walk and 3 is returned.
GLuint glGenLists(GLsizei range) {
  VLMR_STATE_OR_RETURN(0);
  VLMR_OUTSIDE_BEGIN(0);
  if (range < 0) return S.set_error(GL_INVALID_VALUE), 0;
  if (range == 0) return 0;
  // The first run of `range` free names.
  GLuint first = 1;
  for (auto it = S.lists.lower_bound(first); it != S.lists.end(); ++it) {
    if (it->first >= first + static_cast<GLuint>(range)) break;
    first = it->first + 1;
  }
  // Each reserved name gets an empty list, so glIsList reports it and the next glGenLists skips
  // it.
  for (GLsizei i = 0; i < range; ++i) S.lists[first + i];
  return first;
}

void glDeleteLists(GLuint list, GLsizei range) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (range < 0) return S.set_error(GL_INVALID_VALUE);
  // Names with no list are passed over, since erase on an absent key does nothing.
  for (GLsizei i = 0; i < range; ++i) S.lists.erase(list + i);
}

GLboolean glIsList(GLuint list) {
  VLMR_STATE_OR_RETURN(GL_FALSE);
  VLMR_OUTSIDE_BEGIN(GL_FALSE);
  return S.lists.count(list) ? GL_TRUE : GL_FALSE;
}

void glNewList(GLuint list, GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (list == 0) return S.set_error(GL_INVALID_VALUE);
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return S.set_error(GL_INVALID_ENUM);
  // Lists do not nest while compiling: a second glNewList before glEndList is an error and leaves
  // the first compile running.
  if (S.compiling != 0) return S.set_error(GL_INVALID_OPERATION);
  S.compiling = list;
  S.compile_mode = mode;
  // The target list is left untouched until glEndList, so calls to it while it is being compiled
  // still run its old commands.
  S.building.clear();
}

void glEndList() {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (S.compiling == 0) return S.set_error(GL_INVALID_OPERATION);
  S.lists[S.compiling] = std::move(S.building);
  // A moved-from vector has no guaranteed contents, so it is cleared before the next glNewList.
  S.building.clear();
  S.compiling = 0;
}

void glCallList(GLuint list) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glCallList(list));
  call_list(S, list);
}

void glCallLists(GLsizei n, GLenum type, const void* lists) {
  VLMR_STATE_OR_RETURN();
  if (n < 0) return S.set_error(GL_INVALID_VALUE);
  if (!list_type_known(type)) return S.set_error(GL_INVALID_ENUM);
  // With call_depth above zero, the names are called straight away instead of being recorded.
  if (S.compiling != 0 && S.call_depth == 0) {
    // Recorded with the names it reads now and the list base it meets then.
    std::vector<GLuint> names(n);
    for (GLsizei i = 0; i < n; ++i) names[i] = list_name(type, lists, i);
    const bool run_now = S.compile_mode == GL_COMPILE_AND_EXECUTE;
    // The lambda finds the state through current_state each time it runs, so it replays in
    // whichever context is current then, and does nothing if none is.
    auto command = [names] {
      State* now = current_state();
      if (now == nullptr) return;
      for (GLuint name : names) call_list(*now, now->list_base + name);
    };
    S.building.push_back(command);
    if (run_now) command();
    return;
  }
  // Name plus base is an unsigned sum that wraps, so a GL_BYTE name of -1 with base 1 asks for
  // list 0, which glNewList never defines.
  for (GLsizei i = 0; i < n; ++i) call_list(S, S.list_base + list_name(type, lists, i));
}

void glListBase(GLuint base) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glListBase(base));
  VLMR_OUTSIDE_BEGIN();
  S.list_base = base;
}

}  // extern "C"
