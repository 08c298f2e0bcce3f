/*
 * Wraps IDispatch late binding. Invoke looks up a member's DISPID by name on every call, reverses
 * the arguments into DISPPARAMS, and raises any failure as a _com_error through
 * _com_issue_errorex, including an exception the server reports. Call, Put and CallForObject are
 * thin forms of it for methods and getters, for property puts, and for calls that hand back an
 * object. WaitingOutBusy runs any of them inside RetryWhileApplicationBusy. It turns the caught
 * _com_error into an HRESULT for each try and rethrows the last one when the tries fail.
 */
#include "import_engine/LateBoundCall.h"

#include "import_engine/OneNoteCalls.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace LateBound
{
// A VT_ERROR holding DISP_E_PARAMNOTFOUND is what an automation server reads as an optional
// argument left out.
_variant_t Missing() { return _variant_t(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR); }

_variant_t Bool(bool value) { return _variant_t(value); }

_variant_t Int(long value) { return _variant_t(value, VT_I4); }

namespace
{
_variant_t Invoke(IDispatch& object, REFIID iid, const wchar_t* name, WORD flags, const std::vector<_variant_t>& arguments)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        _com_issue_errorex(hr, &object, iid);

    // IDispatch takes the arguments last first; a property's new value is its one named argument.
    std::vector<VARIANTARG> reversed(arguments.rbegin(), arguments.rend());
    // A put must name its value DISPID_PROPERTYPUT, and it asks for no result.
    DISPID put = DISPID_PROPERTYPUT;
    const bool putting = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), putting ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), putting ? 1u : 0u};
    _variant_t result;
    EXCEPINFO exception{};
    UINT badArgument = 0;
    hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, putting ? nullptr : &result, &exception,
                       &badArgument);
    if (hr == DISP_E_EXCEPTION)
    {
        // The server may leave the exception's fields to be filled in on request. Only scode is
        // kept, or E_FAIL when it is zero, so the strings are freed here.
        if (exception.pfnDeferredFillIn)
            exception.pfnDeferredFillIn(&exception);
        const HRESULT raised = exception.scode ? exception.scode : E_FAIL;
        ::SysFreeString(exception.bstrSource);
        ::SysFreeString(exception.bstrDescription);
        ::SysFreeString(exception.bstrHelpFile);
        hr = raised;
    }
    if (FAILED(hr))
        _com_issue_errorex(hr, &object, iid);
    return result;
}
} // namespace

_variant_t Call(IDispatch& object, REFIID iid, const wchar_t* name, const std::vector<_variant_t>& arguments)
{
    // Both flags are passed, so the name can be a property as well as a method.
    return Invoke(object, iid, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
}

void Put(IDispatch& object, REFIID iid, const wchar_t* name, const _variant_t& value)
{
    Invoke(object, iid, name, DISPATCH_PROPERTYPUT, {value});
}

bool WaitingOutBusy(const std::function<void()>& call, const std::function<bool()>& stillWanted)
{
    std::optional<_com_error> failure;
    bool paused = false;
    bool unwanted = false;
    // S_FALSE gives up without a failure, and WaitingOutBusy then answers false. The whole
    // _com_error is kept so that the one rethrown keeps its error information.
    const HRESULT hr = RetryWhileApplicationBusy([&]() -> HRESULT {
        try
        {
            // Every try but the first comes after a pause.
            if (std::exchange(paused, true) && stillWanted && !stillWanted())
            {
                unwanted = true;
                return S_FALSE;
            }
            call();
            return S_OK;
        }
        catch (const _com_error& error)
        {
            failure.emplace(error);
            return error.Error();
        }
    });
    if (FAILED(hr))
        throw *failure;
    return !unwanted;
}

DispatchPtr CallForObject(IDispatch& object, REFIID iid, const wchar_t* name, const std::vector<_variant_t>& arguments)
{
    _variant_t result = Call(object, iid, name, arguments);
    DispatchPtr dispatch;
    // A VT_UNKNOWN result is accepted if it answers IDispatch. A null result, or one that is not
    // an object, raises E_POINTER.
    if ((result.vt == VT_DISPATCH || result.vt == VT_UNKNOWN) && result.punkVal)
        result.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (!dispatch)
        _com_issue_error(E_POINTER);
    return dispatch;
}
} // namespace LateBound
