// velmora-package: makes the key pairs that sign packages, packs a folder
// into a signed package, checks a package against a public key, and writes
// the public key into a header for the build to embed.

#include "framework/packages/PackageFile.h"
#include "tools/packager/KeyFiles.h"
#include "tools/packager/KeyPairMaker.h"
#include "tools/packager/PackageSigning.h"
#include "tools/packager/PackageWriter.h"

#include <iostream>
#include <map>

namespace
{
constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char* const usage =
    "usage:\n"
    "  velmora-package keygen [--bits N] --out-dir DIR [--replace]\n"
    "      a new key pair: DIR/package-private.key (owner-only) and DIR/package-public.key;\n"
    "      N from 512 to 4096, 2048 when not given\n"
    "  velmora-package pack --private-key FILE --source DIR --out PACKAGE [--store]\n"
    "      the files below DIR (a \"__desc__\" file among them describes the package),\n"
    "      deflated unless --store, signed with the private key\n"
    "  velmora-package verify (--public-key FILE | --public-key-text TEXT) [--list] PACKAGE\n"
    "      exit 0 when the package opens with the key, 1 when it is refused\n"
    "  velmora-package embed --public-key FILE [--private-key FILE] --out HEADER\n"
    "      a C++ header holding the public key; with --private-key, only when the two belong together\n";

int fail (const juce::String& message)
{
    std::cerr << "velmora-package: " << message << std::endl;
    return exitFailure;
}

int usageError (const juce::String& message)
{
    std::cerr << "velmora-package: " << message << "\n" << usage;
    return exitUsage;
}

/** Options ("--name value" or a flag "--name") and the remaining arguments. */
struct Arguments
{
    juce::String command;
    std::map<juce::String, juce::String> options;
    juce::StringArray flags;
    juce::StringArray positional;

    bool has (const char* name) const { return options.count (name) > 0; }
    juce::String get (const char* name) const { return has (name) ? options.at (name) : juce::String(); }
    bool flag (const char* name) const { return flags.contains (name); }

    juce::File file (const char* name) const
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (get (name));
    }
};

bool parse (int argc, char** argv, const juce::StringArray& flagNames, Arguments& arguments, juce::String& error)
{
    arguments.command = argc > 1 ? juce::String (argv[1]) : juce::String();

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (! argument.startsWith ("--"))
        {
            arguments.positional.add (argument);
            continue;
        }

        const auto name = argument.substring (2);

        if (flagNames.contains (name))
        {
            arguments.flags.add (name);
            continue;
        }

        if (i + 1 >= argc)
        {
            error = argument + " needs a value";
            return false;
        }

        arguments.options[name] = juce::String (argv[++i]);
    }

    return true;
}

bool onlyKnownOptions (const Arguments& arguments, const juce::StringArray& known, juce::String& error)
{
    for (const auto& [name, value] : arguments.options)
    {
        if (! known.contains (name))
        {
            error = "unknown option --" + name + " for " + arguments.command;
            return false;
        }
    }

    return true;
}

int keygen (const Arguments& arguments)
{
    if (! arguments.has ("out-dir") || ! arguments.positional.isEmpty())
        return usageError ("keygen needs --out-dir");

    auto bits = KeyPairMaker::defaultModulusBits;

    if (arguments.has ("bits"))
    {
        const auto text = arguments.get ("bits");

        if (! text.containsOnly ("0123456789") || text.length() > 6)
            return usageError ("--bits takes a number of bits");

        bits = text.getIntValue();
    }

    PackageKeyPair keys;

    if (const auto made = KeyPairMaker::make (bits, keys); made.failed())
        return fail (made.getErrorMessage());

    const auto folder = arguments.file ("out-dir");

    if (const auto written = KeyFiles::writePair (folder, keys, arguments.flag ("replace")); written.failed())
        return fail (written.getErrorMessage());

    std::cout << "wrote a " << bits << "-bit key pair to " << folder.getFullPathName() << std::endl;
    return exitOk;
}

int pack (const Arguments& arguments)
{
    if (! arguments.has ("private-key") || ! arguments.has ("source") || ! arguments.has ("out")
        || ! arguments.positional.isEmpty())
        return usageError ("pack needs --private-key, --source and --out");

    juce::RSAKey privateKey;

    if (const auto read = KeyFiles::readPrivateKey (arguments.file ("private-key"), privateKey); read.failed())
        return fail (read.getErrorMessage());

    std::vector<PackageWriter::Entry> entries;

    if (const auto collected = PackageWriter::collectFolder (arguments.file ("source"), entries); collected.failed())
        return fail (collected.getErrorMessage());

    const auto target = arguments.file ("out");
    const auto compression = arguments.flag ("store") ? 0 : PackageWriter::defaultCompressionLevel;

    if (const auto written = PackageWriter::write (entries, privateKey, target, compression); written.failed())
        return fail (written.getErrorMessage());

    std::cout << "packed " << entries.size() << " files into " << target.getFullPathName() << std::endl;
    return exitOk;
}

bool readPublicKey (const Arguments& arguments, PackageKey& key, juce::String& error)
{
    if (arguments.has ("public-key-text"))
    {
        key = PackageKey::fromText (arguments.get ("public-key-text"));
        error = "the key text is not \"exponent,modulus\"";
        return key.isValid();
    }

    const auto read = KeyFiles::readPublicKey (arguments.file ("public-key"), key);
    error = read.getErrorMessage();
    return read.wasOk();
}

int verify (const Arguments& arguments)
{
    if (arguments.has ("public-key") == arguments.has ("public-key-text") || arguments.positional.size() != 1)
        return usageError ("verify needs one of --public-key and --public-key-text, and one package");

    PackageKey key;
    juce::String error;

    if (! readPublicKey (arguments, key, error))
        return fail (error);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[0]);
    PackageFile package (file, key);

    if (! package.isOpen())
        return fail ("refused: " + file.getFullPathName()
                     + " is missing, damaged, beyond the package limits or not signed with this key");

    const auto& description = package.getDescription();
    std::cout << "verified: " << file.getFullPathName() << "\n"
              << "entries: " << package.getNumEntries() << "\n"
              << "name: " << description.name << "\n"
              << "type: " << description.type << "\n"
              << "revision: " << description.revision << "\n";

    if (arguments.flag ("list"))
    {
        PackageFile::EntryIterator iterator (package);

        for (auto name = iterator.next(); name.isNotEmpty(); name = iterator.next())
            std::cout << "  " << name << "\n";
    }

    std::cout.flush();
    return exitOk;
}

juce::String headerText (const PackageKey& key, const juce::File& source)
{
    return "#pragma once\n\n"
           "// Written by velmora-package embed from "
           + source.getFileName()
           + "; do not edit. The public half of the key\n"
             "// that signs the packages this build makes, checked by PackageKey::builtIn().\n"
             "namespace VelmoraPackageKey\n"
             "{\n"
             "inline constexpr const char* publicKeyText = \""
           + key.toText()
           + "\";\n"
             "inline constexpr int modulusBits = "
           + juce::String (key.getModulusBits())
           + ";\n"
             "} // namespace VelmoraPackageKey\n";
}

int embed (const Arguments& arguments)
{
    if (! arguments.has ("public-key") || ! arguments.has ("out") || ! arguments.positional.isEmpty())
        return usageError ("embed needs --public-key and --out");

    PackageKey publicKey;
    const auto publicFile = arguments.file ("public-key");

    if (const auto read = KeyFiles::readPublicKey (publicFile, publicKey); read.failed())
        return fail (read.getErrorMessage());

    if (arguments.has ("private-key"))
    {
        juce::RSAKey privateKey;

        if (const auto read = KeyFiles::readPrivateKey (arguments.file ("private-key"), privateKey); read.failed())
            return fail (read.getErrorMessage());

        if (! PackageSigning::keysBelongTogether (privateKey, publicKey))
            return fail ("the private key " + arguments.file ("private-key").getFullPathName()
                         + " does not belong to the public key " + publicFile.getFullPathName());
    }

    const auto target = arguments.file ("out");
    const auto text = headerText (publicKey, publicFile);

    // Rewriting an unchanged header would recompile what includes it.
    if (target.existsAsFile() && target.loadFileAsString() == text)
        return exitOk;

    if (target.getParentDirectory().createDirectory().failed() || ! target.replaceWithText (text))
        return fail ("cannot write " + target.getFullPathName());

    return exitOk;
}
} // namespace

int main (int argc, char** argv)
{
    Arguments arguments;
    juce::String error;

    if (! parse (argc, argv, { "replace", "store", "list" }, arguments, error))
        return usageError (error);

    const std::map<juce::String, std::pair<juce::StringArray, int (*) (const Arguments&)>> commands {
        { "keygen", { { "bits", "out-dir" }, keygen } },
        { "pack", { { "private-key", "source", "out" }, pack } },
        { "verify", { { "public-key", "public-key-text" }, verify } },
        { "embed", { { "public-key", "private-key", "out" }, embed } },
    };

    const auto command = commands.find (arguments.command);

    if (command == commands.end())
        return usageError (arguments.command.isEmpty() ? "no command" : "unknown command " + arguments.command);

    if (! onlyKnownOptions (arguments, command->second.first, error))
        return usageError (error);

    return command->second.second (arguments);
}
