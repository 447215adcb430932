"""The public surface reads as Python: a docstring on every public name, and
the package marked as typed (the type check itself is the ctest
python_package_types, mypy --strict over the package)."""

import enum
import inspect
import os

import tovrin
import tovrin.sim


def public_names(module):
    for name in module.__all__:
        yield f"{module.__name__}.{name}", getattr(module, name)


def members(cls):
    """The public methods and properties a class of the package defines itself."""
    for klass in cls.__mro__:
        if not klass.__module__.startswith("tovrin"):
            continue
        for name, value in vars(klass).items():
            if name.startswith("_") or not (inspect.isfunction(value)
                                            or isinstance(value, (property, classmethod))):
                continue
            yield f"{cls.__name__}.{name}", value


def test_every_public_name_has_a_docstring():
    undocumented = []
    for module in (tovrin, tovrin.sim, tovrin.defaults):
        if not (module.__doc__ or "").strip():
            undocumented.append(module.__name__)
        for name, value in public_names(module):
            if not (inspect.isclass(value) or inspect.isfunction(value)
                    or inspect.ismodule(value)):
                continue  # a constant
            if not (inspect.getdoc(value) or "").strip():
                undocumented.append(name)
            if inspect.isclass(value) and not issubclass(value, enum.Enum):
                undocumented += [member for member, function in members(value)
                                 if not (inspect.getdoc(function) or "").strip()]
    assert undocumented == []


def test_the_package_says_it_is_typed():
    assert os.path.isfile(os.path.join(os.path.dirname(tovrin.__file__), "py.typed"))
