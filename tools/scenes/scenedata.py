"""Small pieces of scene data every generator writes the same way."""


def call(target, op, arg=None):
    """A call binding: `op` ("Component.operation") on the object at `target`, with its argument."""
    c = {"target": target, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c
