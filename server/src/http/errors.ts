/** A failure with the ErrorBody the client shows: a Czech `message` and a machine `error` code. */
export class HttpError extends Error {
  constructor(
    public statusCode: number,
    public code: string,
    message: string,
  ) {
    super(message);
  }
}

export const notFound = (what: string) => new HttpError(404, 'not_found', `${what} neexistuje.`);
export const badRequest = (message: string) => new HttpError(400, 'invalid_request', message);

interface AjvError { instancePath?: string; keyword: string; params?: Record<string, unknown> }

/** Turns a schema validation failure into one Czech sentence naming the field. */
export function validationMessage(errors: AjvError[], context: string): string {
  const e = errors[0];
  if (!e) return 'Neplatný požadavek.';
  const where = context === 'body' ? 'Tělo požadavku' : context === 'querystring' ? 'Parametr' : context === 'params' ? 'Adresa' : 'Požadavek';
  const field = (e.instancePath ?? '').replace(/^\//, '').replace(/\//g, '.');
  if (e.keyword === 'required') return `${where}: chybí pole „${String(e.params?.missingProperty)}“.`;
  if (!field && e.keyword === 'type') return `${where} musí být JSON objekt.`;
  if (e.keyword === 'type') return `${where}: pole „${field}“ má špatný typ (čekám ${czechType(String(e.params?.type))}).`;
  if (e.keyword === 'additionalProperties') return `${where}: neznámé pole „${String(e.params?.additionalProperty)}“.`;
  return `${where}: pole „${field}“ má neplatnou hodnotu.`;
}

function czechType(t: string): string {
  return ({ string: 'text', boolean: 'true/false', integer: 'celé číslo', number: 'číslo', object: 'objekt', null: 'null' } as Record<string, string>)[t]
    ?? t.split(',').map(czechType).join(' nebo ');
}
