// The tests' names for the project's action assembler (tools/swfwriter), so a
// test writes Op::Trace and Push({...}) as in any other movie made in code.
#pragma once

#include "tools/swfwriter/ActionAssembler.h"

namespace show::swf::test {

using writer::ActionAssembler;
using writer::Constant;
using writer::Float;
using writer::Int;
using writer::Null;
using writer::Op;
using writer::PushItem;
using writer::Register;
using writer::Undefined;

}  // namespace show::swf::test
