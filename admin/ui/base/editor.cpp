/*
 * Out-of-line virtual destructor of the abstract editor interface.
 */
#include "admin/ui/base/editor.h"

TEditor::~TEditor() = default;
