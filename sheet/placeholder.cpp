// Nothing yet; the statement run and layouts land here.
