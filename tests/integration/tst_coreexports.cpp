#include "app/LyraboxApp.h"

#include <QTest>

#include <dlfcn.h>

// The core library exports what the executable, the tests and the decoding library link against,
// not the C++ the QML compiler generates for each QML file: only the module's loader inside the
// library reaches that code, and its ten thousand exported symbols were looked up by the dynamic
// linker and kept resident at every start.
class TestCoreExports : public QObject
{
    Q_OBJECT

private slots:
    void generatedQmlCodeIsNotExported_data();
    void generatedQmlCodeIsNotExported();
};

void TestCoreExports::generatedQmlCodeIsNotExported_data()
{
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<bool>("exported");

    QTest::addRow("a class the executable uses") << QByteArray("_ZN10LyraboxApp16staticMetaObjectE") << true;
    QTest::addRow("the window's compiled unit")
        << QByteArray("_ZN21QmlCacheGeneratedCode26_0x5f_Lyrabox_qml_Main_qml7qmlDataE") << false;
    QTest::addRow("the window's compiled bindings")
        << QByteArray("_ZN21QmlCacheGeneratedCode26_0x5f_Lyrabox_qml_Main_qml17aotBuiltFunctionsE") << false;
}

void TestCoreExports::generatedQmlCodeIsNotExported()
{
    QFETCH(QByteArray, symbol);
    QFETCH(bool, exported);

    Dl_info info{};
    QVERIFY(dladdr(&LyraboxApp::staticMetaObject, &info) != 0 && info.dli_fname);
    void *core = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(core, info.dli_fname);
    QCOMPARE(dlsym(core, symbol.constData()) != nullptr, exported);
    dlclose(core);
}

QTEST_GUILESS_MAIN(TestCoreExports)
#include "tst_coreexports.moc"
