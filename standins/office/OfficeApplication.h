#pragma once
// The Word and PowerPoint stand-ins: one application object per product and process (as both
// programs run once per user), their open documents, and what tests steer and read.
//
// Besides the members the programs call, each application object has five for tests:
//   StandInReset()                      closes everything and forgets calls and failures
//   StandInFail(member, hresult)        makes every later call of member fail with hresult
//                                       (S_OK: every later call succeeds again)
//   StandInOpenAsUser(path)             opens a document as if the user had opened it; a file
//                                       open already gives its document, shown, as Office does
//   StandInTypeAsUser(path)             changes the open document of the file as the user's typing
//                                       would: its Saved becomes false (E_ACCESSDENIED for one not
//                                       shown, which no one can type in)
//   StandInCalls()                      the calls made so far, one line each:
//                                       member(argument, ...), arguments as "text", TRUE/FALSE,
//                                       numbers, missing or null
//
// The environment steers the stand-ins of a program under test, whose objects a test cannot reach:
//   QUILLORA_OFFICE_BUSY                members and how many of their first calls in the process
//                                       answer RPC_E_CALL_REJECTED, as a busy Office does ("Close 1")
//   QUILLORA_OFFICE_CALLLOG             a file that each call is appended to in the OneNote
//                                       stand-in's call log form (standins/common/CallLogLine.h):
//                                       "Word." or "PowerPoint." and the member, the result, the
//                                       full name of the document a document's member was called
//                                       on, and the arguments as StandInCalls gives them; named as
//                                       the OneNote stand-in's call log, it puts both in one order
//
// A document opened with Word's Visible or PowerPoint's WithWindow false is not shown: Word's one
// window of it reads Visible false, PowerPoint's Windows count none. A user's open shows it.
//
// Word's ExportAsFixedFormat updates the fields of a document that holds any ("w:fldSimple" or
// "w:instrText" in its file), which leaves the document with changes that are not saved, as Word does.

#include <windows.h>
#include <oaidl.h>

namespace OfficeStandIn
{
enum class Product
{
    Word,
    PowerPoint,
};

// A new reference to the product's application object.
IDispatch* GetApplication(Product product);

// The product's class and interfaces.
struct ProductIds
{
    CLSID applicationClass;
    IID application;
    IID collection;
    IID document;
};
const ProductIds& IdsOf(Product product);
} // namespace OfficeStandIn
