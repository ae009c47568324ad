#!/usr/bin/env python3
# Every managed method the player's code looks up by name is listed in the
# table the start-up probe judges (PlatformDependent/OSX/StartupProbe/
# ManagedMethodsCalledByName.h), where its body is checked for doing its work.
# The lookups are the forms the tree uses: the scripting class tables'
# RequireMethod/OptionalMethod rows and kRequiredMethod/kOptionalMethod
# entries, invocations and class look-ups by a method name written out, the
# attribute helper's questions and the Game Center callbacks. Test code is
# left out. Names of the runtime's own library and of assemblies this tree
# does not build are passed by name below.
#   check-managed-methods-listed.py <source root>
#   check-managed-methods-listed.py --planted <source root>   (must find the planted lookup)
import os
import re
import sys
import tempfile

TABLE = 'PlatformDependent/OSX/StartupProbe/ManagedMethodsCalledByName.h'
FOLDERS = ('Runtime', 'Platform', 'PlatformDependent')

# The runtime's own library (IEnumerator, IDisposable, Exception) and the
# networking assembly's updater, which this tree does not build.
NOT_ENGINE = {
    'MoveNext': 'corlib IEnumerator',
    'get_Current': 'corlib IEnumerator',
    'Dispose': 'corlib IDisposable',
    'ToString': 'corlib Exception',
    'LanvoStaticUpdate': 'NorvoEngine.Networking.dll, not built by this tree',
}

# Each form with the groups that hold a method's name.
PATTERNS = [
    # RequireMethod(assembly, namespace, "Class", "Method") and OptionalMethod.
    (re.compile(r'\b(?:Require|Optional)Method\(\s*[^,()]+,\s*[^,()]+,\s*"(\w+)",\s*"(\w+)"\s*\)'), (2,)),
    # {kRequiredMethod, "Namespace", "Class", "Method", ...}
    (re.compile(r'\{\s*k(?:Required|Optional)Method,\s*"[\w.]+",\s*"(\w+)",\s*"(\w+)"'), (2,)),
    # An invocation or look-up by a method name written out.
    (re.compile(r'\bScriptingInvocation(?:NoArgs)?\s+\w+\(\s*[^,()]+,\s*"(\w+)"\s*\)'), (1,)),
    (re.compile(r'\b(?:mono|scripting)_class_get_method_from_name(?:_filter)?\(\s*[^,]+,\s*"(\w+)"'), (1,)),
    (re.compile(r'\bFindStaticMonoMethod\([^;]*?"(\w+)"\s*\)'), (1,)),
    (re.compile(r'\bAskAttributeHelper\(\s*"(\w+)"'), (1,)),
    (re.compile(r'\bInterfaceMethod\(\s*[^,]+,\s*"(\w+)"'), (1,)),
    (re.compile(r'\bTriggerCallbackOnMainThread\(\s*"(\w+)"'), (1,)),
    (re.compile(r'\bInvokeGameCenterCallback\(\s*(?:\w+\s*\?\s*"(\w+)"\s*:\s*"(\w+)"|"(\w+)")'), (1, 2, 3)),
]


def is_test_code(path):
    name = os.path.basename(path)
    return (name.endswith('Tests.cpp') or '/testing/' in path or '/StartupProbe/' in path or 'Fixture' in name or
            'TestSupport' in name or 'TestRuntime' in name or name.startswith('Fake') or '/TestAssemblies/' in path)


def listed_methods(root):
    with open(os.path.join(root, TABLE)) as table:
        text = table.read()
    return set(re.findall(r'\{"[\w.]+",\s*"\w+",\s*"(\w+)",\s*ManagedMethodCalledByName::', text))


def lookups(root):
    found = []
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h', '.mm')):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root)
                if is_test_code('/' + relative):
                    continue
                with open(path, errors='replace') as source:
                    for number, line in enumerate(source, 1):
                        for pattern, groups in PATTERNS:
                            for match in pattern.finditer(line):
                                for group in groups:
                                    if match.group(group):
                                        found.append((match.group(group), '%s:%d' % (relative, number)))
    return found


def check(root):
    listed = listed_methods(root)
    missing = []
    seen = 0
    for method, place in lookups(root):
        if method in NOT_ENGINE:
            continue
        seen += 1
        if method not in listed:
            missing.append('%s: %s is looked up by name but not listed in %s' % (place, method, TABLE))
    for line in missing:
        print(line)
    print('Managed methods looked up by name: %d lookups, %d names listed, %d unlisted' % (seen, len(listed), len(missing)))
    return 1 if missing else 0


def planted(root):
    # A copy of the table beside a unit with a lookup it does not list.
    with tempfile.TemporaryDirectory() as scratch:
        os.makedirs(os.path.join(scratch, os.path.dirname(TABLE)))
        with open(os.path.join(root, TABLE)) as table, open(os.path.join(scratch, TABLE), 'w') as copy:
            copy.write(table.read())
        os.makedirs(os.path.join(scratch, 'Runtime', 'Planted'))
        with open(os.path.join(scratch, 'Runtime', 'Planted', 'Planted.cpp'), 'w') as unit:
            unit.write('ScriptingMethodMono m = RequireMethod(kAssembly, kNamespace, "Planted", "PlantedCallback");\n'
                       'ScriptingInvocation call(klass, "InvokeMember");\n')
        import io
        import contextlib
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = check(scratch)
        text = output.getvalue()
        if status != 1 or 'PlantedCallback is looked up by name but not listed' not in text or 'InvokeMember' in text.split(
                'Managed methods')[0]:
            print('planted: the check did not report the planted lookup alone:\n' + text)
            return 1
        print('planted: the unlisted lookup was reported, the listed one passed')
        return 0


if __name__ == '__main__':
    arguments = sys.argv[1:]
    if arguments and arguments[0] == '--planted':
        sys.exit(planted(arguments[1]))
    sys.exit(check(arguments[0] if arguments else '.'))
