/*
 * Checks the runtime class records and the exception messages through small sample classes. The
 * DECLARE and IMPLEMENT macros give each sample its class record; one test then walks from an
 * object to its record and base, and another goes the other way, from a name to a new object. The
 * exception test builds the objects directly, without throwing, and searches their text for
 * fragments, so the rest of the wording may change freely.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/exceptions.h"
#include "platform/base/object.h"

namespace {

class CSampleBase : public CObject {
    DECLARE_DYNAMIC(CSampleBase)
};
// The DYNAMIC pair gives type information alone: the tests below expect this class to answer
// IsKindOf, yet to be neither serializable nor creatable by name.
IMPLEMENT_DYNAMIC(CSampleBase, CObject)

class CSampleSerial : public CSampleBase {
    DECLARE_SERIAL(CSampleSerial)
public:
    int m_nValue = 7;
};
// The 3 is the schema number that m_wSchema must report.
IMPLEMENT_SERIAL(CSampleSerial, CSampleBase, 3)

}  // namespace

TEST(RuntimeClass, NameSchemaAndBase) {
    CSampleSerial s;
    const CRuntimeClass* rc = s.GetRuntimeClass();
    EXPECT_STREQ(rc->m_lpszClassName, "CSampleSerial");
    EXPECT_EQ(rc->m_wSchema, 3u);
    EXPECT_EQ(rc->m_pBaseClass, RUNTIME_CLASS(CSampleBase));
    EXPECT_TRUE(s.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(s.IsSerializable());
    CSampleBase b;
    EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(CSampleSerial)));
    EXPECT_FALSE(b.IsSerializable());
}

TEST(RuntimeClass, CreateByName) {
    // CreateObject hands over a new object, so the unique_ptr owns it and deletes it through
    // CObject.
    std::unique_ptr<CObject> p(CRuntimeClass::CreateObject("CSampleSerial"));
    ASSERT_NE(p, nullptr);
    // This must stop the test on failure, because the static_cast below is valid just for a real
    // CSampleSerial.
    ASSERT_TRUE(p->IsKindOf(RUNTIME_CLASS(CSampleSerial)));
    EXPECT_EQ(static_cast<CSampleSerial*>(p.get())->m_nValue, 7);
    EXPECT_EQ(CRuntimeClass::CreateObject("CSampleBase"), nullptr);  // not creatable
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), &CObject::classCObject);
}

TEST(Exceptions, MessagesNameFileAndCause) {
    CFileException nf(CFileException::fileNotFound, CPath::FromUtf8("/tmp/x.npc"), 2);
    EXPECT_NE(nf.GetErrorMessage().find("/tmp/x.npc"), std::string::npos);
    EXPECT_NE(nf.GetErrorMessage().find("not found"), std::string::npos);
    CArchiveException eof(CArchiveException::endOfFile, CPath::FromUtf8("a.npc"));
    EXPECT_NE(eof.GetErrorMessage().find("end of file"), std::string::npos);
    EXPECT_NE(std::string(eof.what()).find("a.npc"), std::string::npos);
    // The cause is accessDenied here and in the next check; the system error alone, EISDIR against
    // EACCES, decides whether the message speaks of a folder.
    CFileException folder(CFileException::accessDenied, CPath::FromUtf8("chars"), EISDIR);
    EXPECT_NE(folder.GetErrorMessage().find("is a folder"), std::string::npos);
    EXPECT_EQ(
        CFileException(CFileException::accessDenied, CPath::FromUtf8("x"), EACCES).GetErrorMessage().find("folder"),
        std::string::npos);
    EXPECT_EQ(CFileException::CauseFromErrno(ENOENT), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::CauseFromErrno(EACCES), CFileException::accessDenied);
    EXPECT_EQ(CFileException::CauseFromErrno(ENOSPC), CFileException::diskFull);
}
