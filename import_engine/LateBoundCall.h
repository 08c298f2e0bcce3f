#pragma once
// Calls into automation servers whose interfaces we reach only through IDispatch: a member is
// looked up by name (GetIDsOfNames) and invoked with its arguments in the member's own order.
// A failure is raised as a _com_error carrying the interface's error information.

#include <windows.h>
#include <oaidl.h>

#include <comdef.h>

#include <functional>
#include <vector>

namespace LateBound
{
using DispatchPtr = _com_ptr_t<_com_IIID<IDispatch, &IID_IDispatch>>;

// The standard "argument left out" value.
_variant_t Missing();
_variant_t Bool(bool value);
_variant_t Int(long value);

// Invokes the member name of object (whose interface is iid) as a method or property getter.
_variant_t Call(IDispatch& object, REFIID iid, const wchar_t* name, const std::vector<_variant_t>& arguments = {});

// Sets the property name of object (whose interface is iid) to value.
void Put(IDispatch& object, REFIID iid, const wchar_t* name, const _variant_t& value);

// Makes call, which raises a failure as Call does, again while the application refuses it as busy
// (RPC_E_CALL_REJECTED: a dialog of its own open, a document being laid out), as a busy OneNote
// is asked again (RetryWhileApplicationBusy); a refusal that lasts longer is raised. What the user
// did in the application during a pause may make the call unwanted: stillWanted, when given, is
// asked before each try after a pause, and a false answer ends the tries; a failure it raises is
// the try's, so that a question the busy application refuses is asked again after the next pause.
// Whether the call was made.
bool WaitingOutBusy(const std::function<void()>& call, const std::function<bool()>& stillWanted = {});

// The object a call hands back; a missing one is raised as E_POINTER.
DispatchPtr CallForObject(IDispatch& object, REFIID iid, const wchar_t* name,
                          const std::vector<_variant_t>& arguments = {});
} // namespace LateBound
